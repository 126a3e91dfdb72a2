/*
 * Backs the wiping and allocation helpers with libsodium's zeroing and the platform heap.
 */
#include "platform/memory.h"

#include <sodium/utils.h>

namespace fcmp {

void secure_wipe(void* ptr, size_t len) {
  if (len != 0) sodium_memzero(ptr, len);
}

void* heap_alloc_or_die(size_t n) {
  void* p = os::heap_alloc(n);
  if (p == nullptr) alloc_failure(n);
  return p;
}

}  // namespace fcmp
