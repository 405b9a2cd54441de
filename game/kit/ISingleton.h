/*
 * Gives the kit's plain singletons a common base with a virtual destructor.
 */
#pragma once

namespace Vesk {

class ISingleton {
 public:
  virtual ~ISingleton() = default;
};

}  // namespace Vesk
