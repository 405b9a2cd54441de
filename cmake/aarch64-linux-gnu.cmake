# Cross toolchain for 64-bit ARM Linux with Debian's multiarch libraries
# (dpkg --add-architecture arm64). scripts/cross installs what it needs.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Headers are shared between architectures under /usr/include; libraries live
# in /usr/lib/aarch64-linux-gnu, which CMAKE_LIBRARY_ARCHITECTURE selects.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# pkg-config must only see the target's .pc files.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# No binfmt_misc needed: CTest runs every test program through the emulator,
# and the test launchers spawn the game through it as well.
find_program(TOVRIN_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64)
if(TOVRIN_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TOVRIN_QEMU_AARCH64})
endif()
