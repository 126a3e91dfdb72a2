/*
 * Formats the fatal diagnostic into a fixed stack buffer and ends the process without allocating.
 * Every writer first takes a process-wide spin lock that is never released, so concurrent failures
 * print one diagnostic. panic, panic_assert_eq and panic_index_out_of_bounds share panic_with and
 * differ only in the texts around two counts; alloc_failure prints a shorter line of its own.
 */
#include "platform/fatal.h"

#include <atomic>

#include "platform/os.h"

namespace fcmp {
namespace {

// Fixed-size text builder: the fatal path must not allocate.
class Line {
 public:
  void put(std::string_view s) {
    for (char c : s) {
      // A full buffer is written out first, so longer text comes out in several writes.
      if (len_ == sizeof(buf_)) flush();
      buf_[len_++] = c;
    }
  }
  void put_u64(uint64_t v) {
    // Twenty digits hold the largest uint64_t; digits come least significant first, so 305 is
    // stored 5, 0, 3 and emitted backwards, and the do-while still gives "0" for zero.
    char digits[20];
    size_t n = 0;
    do {
      digits[n++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v != 0);
    while (n != 0) put(std::string_view(&digits[--n], 1));
  }
  void flush() {
    os::write_stderr(buf_, len_);
    len_ = 0;
  }

 private:
  char buf_[512];
  size_t len_ = 0;
};

// Serialises diagnostics of threads that fail at the same time; it is never
// released, since the first writer ends the process.
std::atomic_flag g_fatal_lock = ATOMIC_FLAG_INIT;

void lock_fatal_path() {
  while (g_fatal_lock.test_and_set(std::memory_order_acquire)) {
  }
}

bool backtrace_requested() {
  const char* v = os::get_env("FCMP_PP_BACKTRACE");
  // Any set value other than exactly "0" asks for a backtrace.
  return v != nullptr && !(v[0] == '0' && v[1] == '\0');
}

[[noreturn]] void panic_with(SourceLocation where, std::string_view message,
                             std::string_view left_right_first, uint64_t left,
                             std::string_view left_right_second, uint64_t right,
                             bool has_counts) {
  lock_fatal_path();
  Line line;
  line.put("thread '");
  line.put(os::is_main_thread() ? "main" : "<unnamed>");
  line.put("' (");
  line.put_u64(os::current_thread_id());
  line.put(") panicked at ");
  line.put(where.file_name());
  line.put(":");
  line.put_u64(where.line());
  line.put(":");
  line.put_u64(where.column());
  line.put(":\n");
  line.put(message);
  if (has_counts) {
    line.put(left_right_first);
    line.put_u64(left);
    line.put(left_right_second);
    line.put_u64(right);
  }
  line.put("\n");
  const bool backtrace = backtrace_requested();
  if (!backtrace) {
    line.put("note: run with `FCMP_PP_BACKTRACE=1` environment variable to display a backtrace\n");
  }
  // Flushed first so the message precedes the backtrace, which is written straight to standard
  // error.
  line.flush();
  if (backtrace) os::write_backtrace();
  os::terminate_now();
}

}  // namespace

void panic(std::string_view message, SourceLocation where) {
  panic_with(where, message, {}, 0, {}, 0, false);
}

void panic_assert_eq(uint64_t left, uint64_t right, SourceLocation where) {
  panic_with(where, "assertion `left == right` failed", "\n  left: ", left, "\n right: ", right,
             true);
}

void panic_index_out_of_bounds(uint64_t len, uint64_t index, SourceLocation where) {
  // An empty first text puts len straight after the message: len 5 and index 7 print "index out of
  // bounds: the len is 5 but the index is 7".
  panic_with(where, "index out of bounds: the len is ", "", len, " but the index is ", index, true);
}

void alloc_failure(size_t size) {
  lock_fatal_path();
  Line line;
  line.put("memory allocation of ");
  line.put_u64(size);
  line.put(" bytes failed\n");
  line.flush();
  os::terminate_now();
}

size_t checked_mul(size_t a, size_t b, SourceLocation where) {
  size_t r;
  // With a 64-bit size_t, 2^32 * 2^32 is fatal rather than wrapping to 0.
  if (__builtin_mul_overflow(a, b, &r)) panic("attempt to multiply with overflow", where);
  return r;
}

size_t checked_add(size_t a, size_t b, SourceLocation where) {
  size_t r;
  if (__builtin_add_overflow(a, b, &r)) panic("attempt to add with overflow", where);
  return r;
}

}  // namespace fcmp
