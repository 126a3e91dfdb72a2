// Declassification for the constant-time check.
//
// A few branches in constant-time code test a Choice whose value the
// function's contract fixes for every valid input: fatal invariant checks
// that no valid input can fail. Such a branch reveals nothing, yet
// valgrind's memcheck, which the constant-time tests run under with secrets
// marked undefined, would report it as a branch on a secret. declassify
// tells memcheck the Choice is public and returns it as a bool; outside
// valgrind (and where its header is absent) it is a plain read. Published
// bytes are declassified the same way.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/choice.h"

#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#define FCMP_DECLASSIFY_WITH_MEMCHECK 1
#endif

namespace fcmp {

// c's value as a bool, for a branch the caller has shown reveals nothing.
inline bool declassify(Choice c) {
  uint8_t bit = c.unwrap_u8();
#ifdef FCMP_DECLASSIFY_WITH_MEMCHECK
  (void)VALGRIND_MAKE_MEM_DEFINED(&bit, sizeof(bit));
#endif
  return bit == 1;
}

// Marks n bytes at p public: values that are published (proof bytes) or
// that may be published without revealing anything, from where on
// variable-time code may take them.
inline void declassify_bytes(const void* p, size_t n) {
#ifdef FCMP_DECLASSIFY_WITH_MEMCHECK
  (void)VALGRIND_MAKE_MEM_DEFINED(p, n);
#else
  (void)p;
  (void)n;
#endif
}

}  // namespace fcmp
