// The fatal-error path. A broken invariant, an arithmetic overflow of a size
// or index, a failed allocation or a failed random draw cannot be recovered
// from: one diagnostic goes to standard error and the process ends at once,
// without unwinding across the C interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#ifndef __clang__
#include <source_location>
#endif

namespace fcmp {

// A position in the source. As a default argument, SourceLocation::current()
// is the caller's position, as std::source_location::current() is. Clang 14
// lacks the builtin that libstdc++'s std::source_location needs, and GCC 12
// lacks __builtin_COLUMN, so each compiler takes the form it has; with GCC
// the position is exactly std::source_location's.
class SourceLocation {
 public:
#ifdef __clang__
  static constexpr SourceLocation current(const char* file = __builtin_FILE(), uint32_t line = __builtin_LINE(),
                                          uint32_t column = __builtin_COLUMN()) noexcept {
    return SourceLocation(file, line, column);
  }
#else
  static constexpr SourceLocation current(std::source_location where = std::source_location::current()) noexcept {
    return SourceLocation(where.file_name(), where.line(), where.column());
  }
#endif

  constexpr const char* file_name() const noexcept { return file_; }
  constexpr uint32_t line() const noexcept { return line_; }
  constexpr uint32_t column() const noexcept { return column_; }

 private:
  constexpr SourceLocation(const char* file, uint32_t line, uint32_t column) noexcept
      : file_(file), line_(line), column_(column) {}

  const char* file_;
  uint32_t line_;
  uint32_t column_;
};

// Writes "thread '<name>' (<id>) panicked at <file>:<line>:<column>:",
// a line break, the message and a note on how to get a backtrace, then ends
// the process.
[[noreturn]] void panic(std::string_view message,
                        SourceLocation where = SourceLocation::current());

// The diagnostic of a failed equality assertion on two counts.
[[noreturn]] void panic_assert_eq(uint64_t left, uint64_t right,
                                  SourceLocation where = SourceLocation::current());

// The diagnostic of an index past the end of a list: "index out of bounds:
// the len is <len> but the index is <index>".
[[noreturn]] void panic_index_out_of_bounds(uint64_t len, uint64_t index,
                                            SourceLocation where = SourceLocation::current());

// Writes "memory allocation of <size> bytes failed" and ends the process.
[[noreturn]] void alloc_failure(size_t size);

// Checks an internal invariant; a violation is fatal with the given message.
inline void check(bool ok, std::string_view message,
                  SourceLocation where = SourceLocation::current()) {
  if (!ok) panic(message, where);
}

// a * b and a + b for sizes, fatal on overflow.
size_t checked_mul(size_t a, size_t b, SourceLocation where = SourceLocation::current());
size_t checked_add(size_t a, size_t b, SourceLocation where = SourceLocation::current());

}  // namespace fcmp
