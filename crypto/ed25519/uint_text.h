// Text forms of wide integers: parsing of 64-digit hexadecimal constants and
// the debug text printed in assertion diagnostics.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "crypto/ed25519/uint.h"

namespace fcmp {

// The 256-bit value spelled by exactly 64 hexadecimal digits, most
// significant first, upper or lower case. The characters are decoded without
// a branch or table lookup on their values and checked only after all of
// them are decoded; any character that is not a digit, or text of another
// length, is fatal ("invalid hex byte").
U256 from_be_hex(std::string_view hex);

// "Uint(0x" + every 32-bit word from the most significant, as eight
// upper-case hexadecimal digits each + ")".
template <size_t BITS>
std::string debug_string(const Uint<BITS>& v) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string s = "Uint(0x";
  for (size_t w = Uint<BITS>::kWords32; w-- > 0;) {
    const uint32_t word = v.word32(w);
    for (int shift = 28; shift >= 0; shift -= 4) s.push_back(kDigits[(word >> shift) & 0xf]);
  }
  s.push_back(')');
  return s;
}

}  // namespace fcmp
