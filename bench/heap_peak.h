// Peak heap use of a stretch of code, for benchmarks on glibc: the program
// that includes this (once) replaces malloc and friends with glibc's own
// plus a count of the usable bytes live, and reset_heap_peak() /
// heap_peak() bracket the code measured.
#pragma once

#include <malloc.h>

#include <atomic>
#include <cstddef>

extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* p, size_t size);
extern "C" void* __libc_memalign(size_t alignment, size_t size);
extern "C" void __libc_free(void* p);

namespace fcmp::bench {

inline std::atomic<size_t> g_heap_live{0};
inline std::atomic<size_t> g_heap_peak{0};

inline void heap_added(void* p) {
  if (p == nullptr) return;
  const size_t live = g_heap_live.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
  size_t peak = g_heap_peak.load();
  while (live > peak && !g_heap_peak.compare_exchange_weak(peak, live)) {
  }
}

inline void heap_removed(void* p) {
  if (p != nullptr) g_heap_live.fetch_sub(malloc_usable_size(p));
}

// The peak restarts from what is live now.
inline void reset_heap_peak() { g_heap_peak.store(g_heap_live.load()); }
// The most bytes live since the reset, less those live at the reset.
inline size_t heap_peak_since(size_t live_at_reset) { return g_heap_peak.load() - live_at_reset; }
inline size_t heap_live() { return g_heap_live.load(); }

}  // namespace fcmp::bench

extern "C" void* malloc(size_t size) {
  void* p = __libc_malloc(size);
  fcmp::bench::heap_added(p);
  return p;
}
extern "C" void* calloc(size_t count, size_t size) {
  void* p = __libc_calloc(count, size);
  fcmp::bench::heap_added(p);
  return p;
}
extern "C" void* realloc(void* old, size_t size) {
  fcmp::bench::heap_removed(old);
  void* p = __libc_realloc(old, size);
  fcmp::bench::heap_added(p != nullptr ? p : (size == 0 ? nullptr : old));
  return p;
}
extern "C" void* aligned_alloc(size_t alignment, size_t size) {
  void* p = __libc_memalign(alignment, size);
  fcmp::bench::heap_added(p);
  return p;
}
extern "C" int posix_memalign(void** out, size_t alignment, size_t size) {
  void* p = __libc_memalign(alignment, size);
  if (p == nullptr) return 12;
  fcmp::bench::heap_added(p);
  *out = p;
  return 0;
}
extern "C" void free(void* p) {
  fcmp::bench::heap_removed(p);
  __libc_free(p);
}
