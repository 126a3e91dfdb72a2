// Matcher for the exact fatal diagnostic: "thread 'main' (<id>) panicked at
// <file>:<line>:<column>:", the message, and the backtrace note.
#pragma once

#include <gmock/gmock.h>

#include <string>

namespace fcmp::test {

inline bool all_digits(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// True when out is the diagnostic of a panic raised in a file whose path
// ends with `file`, with exactly this message.
inline bool is_panic_text(const std::string& out, const std::string& file, const std::string& message) {
  const std::string head = "thread 'main' (";
  if (out.rfind(head, 0) != 0) return false;
  const size_t close = out.find(") panicked at ", head.size());
  if (close == std::string::npos || !all_digits(out.substr(head.size(), close - head.size()))) return false;
  const size_t loc_start = close + 14;
  const size_t eol = out.find(":\n", loc_start);
  if (eol == std::string::npos) return false;
  const std::string loc = out.substr(loc_start, eol - loc_start);  // file:line:col
  const size_t c2 = loc.rfind(':');
  if (c2 == std::string::npos || c2 == 0) return false;
  const size_t c1 = loc.rfind(':', c2 - 1);
  if (c1 == std::string::npos || !all_digits(loc.substr(c1 + 1, c2 - c1 - 1)) || !all_digits(loc.substr(c2 + 1)))
    return false;
  const std::string path = loc.substr(0, c1);
  if (path.size() < file.size() || path.compare(path.size() - file.size(), file.size(), file) != 0) return false;
  const std::string note = "note: run with `FCMP_PP_BACKTRACE=1` environment variable to display a backtrace\n";
  return out.substr(eol + 2) == message + "\n" + note;
}

inline auto PanicText(const std::string& file, const std::string& message) {
  return ::testing::Truly(
      [file, message](const std::string& out) { return is_panic_text(out, file, message); });
}

}  // namespace fcmp::test
