// Process-wide constants built once on first use and never destroyed.
//
// Use as a function-local static: `static const NoDestroy<T> kValue{args...};`.
// The runtime's thread-safe static initialisation makes concurrent first
// users wait; the library thereby has no static constructors or destructors.
#pragma once

#include <new>
#include <utility>

namespace fcmp {

template <typename T>
class NoDestroy {
 public:
  template <typename... Args>
  explicit NoDestroy(Args&&... args) {
    new (storage_) T(std::forward<Args>(args)...);
  }
  NoDestroy(const NoDestroy&) = delete;
  NoDestroy& operator=(const NoDestroy&) = delete;

  const T& get() const { return *std::launder(reinterpret_cast<const T*>(storage_)); }
  T& get() { return *std::launder(reinterpret_cast<T*>(storage_)); }

 private:
  alignas(T) unsigned char storage_[sizeof(T)];
};

}  // namespace fcmp
