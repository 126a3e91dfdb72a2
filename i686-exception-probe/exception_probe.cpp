// The executable's self-test: an exception thrown through a frame that owns
// a local object with a destructor must run that destructor exactly once and
// still reach the caller's handler. The proof library linked into this image
// carries a weak fallback _Unwind_Resume; cleanup code that bound to it
// instead of the exception runtime's own would never get back to main.
//
// Exit status: 0 with the pass line when the exception arrived after one
// cleanup, 1 when nothing was thrown, 2 when the cleanup count or the kept
// library address was wrong. Anything other than std::runtime_error is left
// to terminate the process.
//
// FCMP_PROBE_THROW_NOTHING builds the variant whose throwing function
// returns, for the test of exit status 1.
#include <cstdio>
#include <stdexcept>

#include "src/fcmp_pp/fcmp_pp.h"

namespace {

int cleanups = 0;

class Guard {
 public:
  ~Guard() { ++cleanups; }
};

// Kept out of line: inlined into main, the guard's cleanup would fall
// straight into main's handler and never resume unwinding.
[[gnu::noinline]] void unwind_through_cleanup() {
  Guard guard;
#ifndef FCMP_PROBE_THROW_NOTHING
  throw std::runtime_error("owned exception probe");
#endif
}

}  // namespace

int main(int, char**, char**) {
  // Volatile, so that the address is really held and tested: this is what
  // links the library into the image.
  decltype(&fcmp_pp_verify) volatile kept = &fcmp_pp_verify;
  try {
    unwind_through_cleanup();
  } catch (const std::runtime_error&) {
    if (kept != nullptr && cleanups == 1) {
      std::puts("PASS_NATIVE_I686_EXCEPTION_PROBE");
      return 0;
    }
    return 2;
  }
  return 1;
}
