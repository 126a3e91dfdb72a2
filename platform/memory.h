// Heap storage and secret wiping.
//
// All library storage comes from the platform heap through HeapAllocator, so
// an allocation failure is the fatal diagnostic, never an exception.
// SecretVec additionally zero-fills its whole reserved storage before it is
// released, including the old storage left behind when it grows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/fatal.h"
#include "platform/os.h"
#include "platform/scratch_arena.h"

namespace fcmp {

// Zero-fills len bytes in a way the compiler cannot elide.
void secure_wipe(void* ptr, size_t len);

// Zero-fills a plain value in place.
template <typename T>
  requires std::is_trivially_copyable_v<T>
void wipe_value(T& value) {
  secure_wipe(&value, sizeof(T));
}

// A plain secret value held by value (on the stack or inside a record):
// wiped when it is dropped, and a moved-from one at once, as SecretVec
// wipes its heap storage.
template <typename T>
  requires std::is_trivially_copyable_v<T>
struct Wiped {
  T value;

  Wiped(const T& v) : value(v) {}
  Wiped(const Wiped&) = default;
  Wiped(Wiped&& other) noexcept : value(other.value) { wipe_value(other.value); }
  Wiped& operator=(const Wiped&) = default;
  Wiped& operator=(Wiped&& other) noexcept {
    if (this != &other) {
      value = other.value;
      wipe_value(other.value);
    }
    return *this;
  }
  ~Wiped() { wipe_value(value); }
};

// Allocates n bytes from the platform heap; failure is fatal.
void* heap_alloc_or_die(size_t n);

// The platform heaps guarantee 8-byte alignment (HeapAlloc on 32-bit
// Windows gives no more), so over-aligned types, such as a hash state that
// asks for 64, must not live in heap storage.
inline constexpr size_t kHeapAlignment = 8;

template <typename T>
struct HeapAllocator {
  static_assert(alignof(T) <= kHeapAlignment, "the platform heap does not align this type");
  using value_type = T;
  HeapAllocator() = default;
  template <typename U>
  HeapAllocator(const HeapAllocator<U>&) {}

  T* allocate(size_t n) { return static_cast<T*>(heap_alloc_or_die(checked_mul(n, sizeof(T)))); }
  void deallocate(T* p, size_t) { os::heap_free(p); }

  friend bool operator==(const HeapAllocator&, const HeapAllocator&) { return true; }
};

template <typename T>
struct WipingAllocator {
  static_assert(alignof(T) <= kHeapAlignment, "the platform heap does not align this type");
  using value_type = T;
  WipingAllocator() = default;
  template <typename U>
  WipingAllocator(const WipingAllocator<U>&) {}

  // Inside a ScratchScope the storage comes from the scope's arena.
  T* allocate(size_t n) { return static_cast<T*>(scratch_alloc(checked_mul(n, sizeof(T)))); }
  void deallocate(T* p, size_t n) { scratch_free_wiped(p, n * sizeof(T)); }

  friend bool operator==(const WipingAllocator&, const WipingAllocator&) { return true; }
};

template <typename T>
using Vec = std::vector<T, HeapAllocator<T>>;

// For secret elements: every element and the spare capacity are zeroed
// before the storage goes back to the heap (or to the current scratch
// arena, platform/scratch_arena.h).
template <typename T>
using SecretVec = std::vector<T, WipingAllocator<T>>;

}  // namespace fcmp
