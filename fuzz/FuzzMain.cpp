// libFuzzer entry of one target, chosen when built: -DTOVRIN_FUZZ_TARGET="name".
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzTargets.h"

namespace {
// The lookup runs once and its result is kept. An unknown name aborts during initialization,
// before any input is tried.
const tovrin::fuzz::FuzzTarget* Target() {
  static const tovrin::fuzz::FuzzTarget* t = [] {
    auto* found = tovrin::fuzz::FindTarget(TOVRIN_FUZZ_TARGET);
    if (!found) {
      std::fprintf(stderr, "no fuzz target %s\n", TOVRIN_FUZZ_TARGET);
      std::abort();
    }
    return found;
  }();
  return t;
}
}  // namespace

// Set-up belongs here because the function below runs again for every input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Target()->setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return Target()->run(data, size); }
