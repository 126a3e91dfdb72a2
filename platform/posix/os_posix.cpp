/*
 * POSIX implementation of the platform layer: standard error, thread identity and randomness use
 * system calls, with interrupted calls retried, and the heap is malloc and free.
 */
#include <execinfo.h>
#include <sys/random.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/os.h"

namespace fcmp::os {

void write_stderr(const char* data, size_t len) {
  while (len != 0) {
    const ssize_t n = ::write(STDERR_FILENO, data, len);
    if (n < 0 && errno == EINTR) continue;
    // A zero-byte write or another error ends the loop, since nothing else can report it.
    if (n <= 0) return;
    data += n;
    len -= static_cast<size_t>(n);
  }
}

uint64_t current_thread_id() { return static_cast<uint64_t>(::syscall(SYS_gettid)); }

// The initial thread's kernel thread id equals the process id.
bool is_main_thread() { return ::syscall(SYS_gettid) == ::getpid(); }

const char* get_env(const char* name) { return std::getenv(name); }

void write_backtrace() {
  static const char kHeader[] = "stack backtrace:\n";
  write_stderr(kHeader, sizeof(kHeader) - 1);
  void* frames[64];
  const int n = ::backtrace(frames, 64);
  ::backtrace_symbols_fd(frames, n, STDERR_FILENO);
}

void terminate_now() { std::abort(); }

uint32_t fill_random(uint8_t* out, size_t len) {
  while (len != 0) {
    const ssize_t n = ::getrandom(out, len, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return static_cast<uint32_t>(errno);
    }
    out += n;
    len -= static_cast<size_t>(n);
  }
  return 0;
}

// A zero request asks for one byte, so a null result means failure.
void* heap_alloc(size_t size) { return std::malloc(size == 0 ? 1 : size); }

void heap_free(void* ptr) { std::free(ptr); }

}  // namespace fcmp::os
