// Windows half of the platform layer: kernel32 for the heap, threads and
// standard error, bcrypt (advapi32 as fallback) for randomness, the
// compiler's unwinder for backtraces.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// clang-format off: the headers below need <windows.h> first.
#include <bcrypt.h>
#include <ntsecapi.h>
#include <tlhelp32.h>
// clang-format on
#include <unwind.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/os.h"

namespace fcmp::os {
namespace {

constexpr DWORD kStatusStackBufferOverrun = 0xC0000409;
constexpr unsigned kFastFailFatalAppExit = 7;

// Writes all bytes to a file or pipe, stopping at the first failure.
void write_file(HANDLE handle, const char* data, size_t len) {
  while (len != 0) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(len, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(handle, data, chunk, &written, nullptr) || written == 0) return;
    data += written;
    len -= written;
  }
}

// Length of the longest prefix of data[0, len) that does not end inside a
// UTF-8 sequence (malformed bytes count as complete).
size_t complete_utf8_prefix(const char* data, size_t len) {
  for (size_t back = 1; back <= 3 && back <= len; ++back) {
    const auto c = static_cast<unsigned char>(data[len - back]);
    if ((c & 0xC0) == 0x80) continue;
    const size_t need = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
    return need > back ? len - back : len;
  }
  return len;
}

// Writes UTF-8 text to a console as UTF-16. A sequence split across calls is
// held back until its rest arrives; the fatal path writes under its lock.
void write_console(HANDLE console, const char* data, size_t len) {
  static char carry[3];
  static size_t carry_len = 0;
  char text[256];
  wchar_t wide[256];
  size_t have = carry_len;
  std::memcpy(text, carry, carry_len);
  carry_len = 0;
  while (true) {
    const size_t take = std::min(len, sizeof(text) - have);
    std::memcpy(text + have, data, take);
    data += take;
    len -= take;
    have += take;
    const size_t whole = complete_utf8_prefix(text, have);
    if (whole == 0 && len == 0) break;
    const int units = MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(whole), wide, 256);
    for (int done = 0; done < units;) {
      DWORD written = 0;
      if (!WriteConsoleW(console, wide + done, static_cast<DWORD>(units - done), &written,
                         nullptr) ||
          written == 0)
        return;
      done += static_cast<int>(written);
    }
    std::memmove(text, text + whole, have - whole);
    have -= whole;
    if (len == 0) break;
  }
  std::memcpy(carry, text, have);
  carry_len = have;
}

// Creation time of a thread of this process, or the largest value when it
// cannot be read.
ULONGLONG thread_creation_time(DWORD thread_id) {
  ULONGLONG result = std::numeric_limits<ULONGLONG>::max();
  HANDLE thread = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, thread_id);
  if (thread == nullptr) return result;
  FILETIME created, exited, kernel, user;
  if (GetThreadTimes(thread, &created, &exited, &kernel, &user)) {
    result = (static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
  }
  CloseHandle(thread);
  return result;
}

void put_hex(char* out, uintptr_t value) {
  static const char kDigits[] = "0123456789abcdef";
  for (size_t i = 0; i < 2 * sizeof(value); ++i) {
    out[2 * sizeof(value) - 1 - i] = kDigits[value & 15];
    value >>= 4;
  }
}

// Writes one backtrace line, "  NN: 0x<address>", for each of the first 64
// frames. The unwinder follows the images' unwind tables, which (unlike a
// frame-pointer walk) also see through optimised code.
_Unwind_Reason_Code write_frame(_Unwind_Context* context, void* counter) {
  auto& frame = *static_cast<unsigned*>(counter);
  char line[8 + 2 * sizeof(uintptr_t)];
  line[0] = ' ';
  line[1] = static_cast<char>(frame >= 10 ? '0' + frame / 10 : ' ');
  line[2] = static_cast<char>('0' + frame % 10);
  line[3] = ':';
  line[4] = ' ';
  line[5] = '0';
  line[6] = 'x';
  put_hex(line + 7, static_cast<uintptr_t>(_Unwind_GetIP(context)));
  line[sizeof(line) - 1] = '\n';
  write_stderr(line, sizeof(line));
  return ++frame == 64 ? _URC_END_OF_STACK : _URC_NO_REASON;
}

}  // namespace

void write_stderr(const char* data, size_t len) {
  HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  DWORD mode;
  if (GetConsoleMode(handle, &mode)) {
    write_console(handle, data, len);
  } else {
    write_file(handle, data, len);
  }
}

uint64_t current_thread_id() { return GetCurrentThreadId(); }

// Nothing is recorded at start-up (the library has no static constructors),
// so the initial thread is found among the live ones: the earliest created,
// ties (the clock is coarse) going to the first listed, as the system lists
// threads in creation order. Once the initial thread has exited, the oldest
// remaining thread takes its place.
bool is_main_thread() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  const DWORD process = GetCurrentProcessId();
  DWORD oldest_id = 0;
  ULONGLONG oldest_time = 0;
  bool found = false;
  THREADENTRY32 entry;
  entry.dwSize = sizeof(entry);
  for (BOOL ok = Thread32First(snapshot, &entry); ok; ok = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == process) {
      const ULONGLONG created = thread_creation_time(entry.th32ThreadID);
      if (!found || created < oldest_time) {
        oldest_id = entry.th32ThreadID;
        oldest_time = created;
        found = true;
      }
    }
    entry.dwSize = sizeof(entry);
  }
  CloseHandle(snapshot);
  return found && oldest_id == GetCurrentThreadId();
}

const char* get_env(const char* name) { return std::getenv(name); }

void write_backtrace() {
  static const char kHeader[] = "stack backtrace:\n";
  write_stderr(kHeader, sizeof(kHeader) - 1);
  unsigned frame = 0;
  _Unwind_Backtrace(write_frame, &frame);
}

void terminate_now() {
  // Fast-fail: the system ends the process without running any exception
  // handler, unwinding or atexit code.
  __asm__ volatile("int $0x29" : : "c"(kFastFailFatalAppExit) : "memory");
  // Reached only where the fast-fail interrupt is not implemented.
  TerminateProcess(GetCurrentProcess(), kStatusStackBufferOverrun);
  __builtin_trap();
}

uint32_t fill_random(uint8_t* out, size_t len) {
  while (len != 0) {
    const auto chunk = static_cast<ULONG>(std::min<size_t>(len, std::numeric_limits<ULONG>::max()));
    const NTSTATUS status = BCryptGenRandom(nullptr, out, chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    // A failed status is negative, hence never 0 once returned.
    if (status < 0 && !RtlGenRandom(out, chunk)) return static_cast<uint32_t>(status);
    out += chunk;
    len -= chunk;
  }
  return 0;
}

void* heap_alloc(size_t size) { return HeapAlloc(GetProcessHeap(), 0, size == 0 ? 1 : size); }

void heap_free(void* ptr) {
  if (ptr != nullptr) HeapFree(GetProcessHeap(), 0, ptr);
}

}  // namespace fcmp::os
