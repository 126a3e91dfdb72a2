/*
 * Turns an OS generator failure into the fatal message, writing the status in decimal.
 */
#include "platform/random.h"

#include "platform/fatal.h"
#include "platform/os.h"

namespace fcmp {

void OsRandom::fill_bytes(uint8_t* out, size_t len) {
  const uint32_t status = os::fill_random(out, len);
  if (status == 0) return;
  char text[48] = "Error: OS Error: ";
  size_t n = 17;
  char digits[10];
  size_t d = 0;
  // Only the low 31 bits are shown, at most ten digits: 0x80000005 prints 5.
  uint32_t v = status & 0x7fffffffu;
  do {
    digits[d++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (d != 0) text[n++] = digits[--d];
  panic(std::string_view(text, n));
}

}  // namespace fcmp
