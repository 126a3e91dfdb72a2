// The few operating-system services the library needs. One implementation
// per platform (posix/, windows/); everything above this header is portable.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fcmp::os {

// Writes all bytes to standard error, ignoring failures (it only serves the
// fatal path, which has nowhere else to report).
void write_stderr(const char* data, size_t len);

// Identifier of the calling thread as the operating system numbers it.
uint64_t current_thread_id();

// True when the calling thread is the process's initial thread.
bool is_main_thread();

// Value of an environment variable, or nullptr when unset. The pointer is
// only used at once, on the fatal path.
const char* get_env(const char* name);

// Writes a backtrace of the calling thread to standard error, best effort.
void write_backtrace();

// Ends the process at once: no unwinding, no destructors, no atexit.
[[noreturn]] void terminate_now();

// One request for len random bytes from the OS generator. Returns 0 on
// success, else the failing status as the error message should show it.
// Retries interrupted or short reads itself.
uint32_t fill_random(uint8_t* out, size_t len);

// Heap: null on failure (the caller turns it into the fatal diagnostic).
void* heap_alloc(size_t size);
void heap_free(void* ptr);

}  // namespace fcmp::os
