// The fatal path's exact diagnostics. Windows and Linux end the process
// differently (fast-fail, abort), so only the text and an abnormal end are
// asserted.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/fatal.h"
#include "platform/memory.h"

namespace {

using ::testing::Truly;

// Returns false on an empty string, so a missing thread id, line or column is rejected.
bool all_digits(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// "thread 'main' (<id>) panicked at <file>:<line>:<col>:\n<message>\n<note>\n"
bool is_panic_text(const std::string& out, const std::string& message) {
  const std::string head = "thread 'main' (";
  // rfind with position 0 only matches when the output starts with head.
  if (out.rfind(head, 0) != 0) return false;
  const size_t close = out.find(") panicked at ", head.size());
  if (close == std::string::npos || !all_digits(out.substr(head.size(), close - head.size())))
    return false;
  // 14 is the length of ") panicked at ".
  const size_t loc_start = close + 14;
  const size_t eol = out.find(":\n", loc_start);
  if (eol == std::string::npos) return false;
  const std::string loc = out.substr(loc_start, eol - loc_start);  // file:line:col
  // c2 is the last colon, before the column, and c1 the one before it, before the line. In
  // "tests/platform/fatal_test.cpp:684:5", c1 comes before 684 and c2 before 5.
  const size_t c2 = loc.rfind(':');
  const size_t c1 = loc.rfind(':', c2 - 1);
  if (c1 == std::string::npos || loc.find("fatal_test.cpp") == std::string::npos ||
      !all_digits(loc.substr(c1 + 1, c2 - c1 - 1)) || !all_digits(loc.substr(c2 + 1)))
    return false;
  const std::string note =
      "note: run with `FCMP_PP_BACKTRACE=1` environment variable to display a backtrace\n";
  // Everything after the location line must be exactly the message, a newline and the note.
  return out.substr(eol + 2) == message + "\n" + note;
}

// Wraps is_panic_text as a gmock matcher on the dying process's stderr for EXPECT_DEATH.
auto PanicText(const std::string& message) {
  return Truly([message](const std::string& out) { return is_panic_text(out, message); });
}

TEST(FatalDeathTest, PanicWritesLocationMessageAndNote) {
  EXPECT_DEATH(fcmp::panic("invalid hex byte"), PanicText("invalid hex byte"));
}

TEST(FatalDeathTest, AssertEqShowsBothCounts) {
  EXPECT_DEATH(fcmp::panic_assert_eq(5, 4),
               PanicText("assertion `left == right` failed\n  left: 5\n right: 4"));
}

TEST(FatalDeathTest, SizeOverflowIsFatal) {
  // big is 2^(N-1) for an N-bit size_t, so both ×2 and big + big reach 2^N. The volatile read
  // makes the value come from memory at run time.
  volatile size_t big = SIZE_MAX / 2 + 1;
  EXPECT_DEATH(fcmp::checked_mul(big, 2), PanicText("attempt to multiply with overflow"));
  EXPECT_DEATH(fcmp::checked_add(big, big), PanicText("attempt to add with overflow"));
}

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__, while Clang reports the sanitizer through __has_feature. Any
// other compiler counts as uninstrumented.
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// The diagnostic exactly; under AddressSanitizer, whose malloc returns null
// only after a warning line of its own ("==<pid>==WARNING: AddressSanitizer
// failed to allocate 0x<hex> bytes"), that line and then the diagnostic.
bool is_allocation_failure_text(const std::string& out, const std::string& expected) {
  // Without AddressSanitizer only the exact text matches. With it, the first line must start with
  // "==" and contain the warning, and the rest must equal expected.
  if (out == expected) return true;
  if (!kAddressSanitizer) return false;
  const size_t eol = out.find('\n');
  const std::string_view warning = "WARNING: AddressSanitizer failed to allocate 0x";
  return eol != std::string::npos && out.compare(eol + 1, std::string::npos, expected) == 0 &&
         out.rfind("==", 0) == 0 && out.find(warning) < eol;
}

TEST(FatalDeathTest, AllocationFailureNamesOnlyTheSize) {
  auto alloc_huge = [] {
    fcmp::HeapAllocator<uint8_t> a;
    volatile size_t n = SIZE_MAX - 4096;
    // deallocate is reached only if allocate returns. The expected text names the requested size
    // and nothing else.
    a.deallocate(a.allocate(n), n);
  };
  const std::string expected = "memory allocation of " + std::to_string(SIZE_MAX - 4096) +
                               " bytes failed\n";
  EXPECT_DEATH(alloc_huge(), Truly([expected](const std::string& out) {
                 return is_allocation_failure_text(out, expected);
               }));
}

TEST(FatalDeathTest, BacktraceRequestReplacesTheNote) {
  auto with_backtrace = [] {
#ifdef _WIN32
    // The variable is set inside the lambda, so only the dying process sees it. The matcher then
    // requires a backtrace header and no note line.
    _putenv("FCMP_PP_BACKTRACE=1");
#else
    setenv("FCMP_PP_BACKTRACE", "1", 1);
#endif
    fcmp::panic("boom");
  };
  EXPECT_DEATH(with_backtrace(), Truly([](const std::string& out) {
                 return out.find("\nboom\n") != std::string::npos &&
                        out.find("stack backtrace:") != std::string::npos &&
                        out.find("note: run with") == std::string::npos;
               }));
}

}  // namespace
