// The fatal-error path. A broken invariant, an arithmetic overflow of a size
// or index, a failed allocation or a failed random draw cannot be recovered
// from: one diagnostic goes to standard error and the process ends at once,
// without unwinding across the C interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <source_location>
#include <string_view>

namespace fcmp {

// Writes "thread '<name>' (<id>) panicked at <file>:<line>:<column>:",
// a line break, the message and a note on how to get a backtrace, then ends
// the process.
[[noreturn]] void panic(std::string_view message,
                        std::source_location where = std::source_location::current());

// The diagnostic of a failed equality assertion on two counts.
[[noreturn]] void panic_assert_eq(uint64_t left, uint64_t right,
                                  std::source_location where = std::source_location::current());

// The diagnostic of an index past the end of a list: "index out of bounds:
// the len is <len> but the index is <index>".
[[noreturn]] void panic_index_out_of_bounds(uint64_t len, uint64_t index,
                                            std::source_location where = std::source_location::current());

// Writes "memory allocation of <size> bytes failed" and ends the process.
[[noreturn]] void alloc_failure(size_t size);

// Checks an internal invariant; a violation is fatal with the given message.
inline void check(bool ok, std::string_view message,
                  std::source_location where = std::source_location::current()) {
  if (!ok) panic(message, where);
}

// a * b and a + b for sizes, fatal on overflow.
size_t checked_mul(size_t a, size_t b, std::source_location where = std::source_location::current());
size_t checked_add(size_t a, size_t b, std::source_location where = std::source_location::current());

}  // namespace fcmp
