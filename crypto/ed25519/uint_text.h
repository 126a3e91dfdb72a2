// Text forms of wide integers: parsing of 64-digit hexadecimal constants and
// the debug text printed in assertion diagnostics.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "crypto/ed25519/uint.h"

namespace fcmp {

namespace uint_text_detail {

// The value 0..15 of a hexadecimal digit, or -1 for any other character.
// Each line adds its offset exactly when c lies strictly between its two
// bounds: the arithmetic shift of (low - c) & (c - high) is then all ones.
constexpr int16_t decode_nibble(int16_t c) {
  int16_t n = -1;
  n += static_cast<int16_t>((((0x2f - c) & (c - 0x3a)) >> 8) & (c - 47));
  n += static_cast<int16_t>((((0x40 - c) & (c - 0x47)) >> 8) & (c - 54));
  n += static_cast<int16_t>((((0x60 - c) & (c - 0x67)) >> 8) & (c - 86));
  return n;
}

[[noreturn]] void invalid_hex_byte();

}  // namespace uint_text_detail

// The 256-bit value spelled by exactly 64 hexadecimal digits, most
// significant first, upper or lower case. The characters are decoded without
// a branch or table lookup on their values and checked only after all of
// them are decoded; any character that is not a digit, or text of another
// length, is fatal ("invalid hex byte"). Usable in constant expressions,
// where bad text is a compile error.
constexpr U256 from_be_hex(std::string_view hex) {
  constexpr size_t kDigits = 64;
  // A wrong length is reported like a bad digit; only the characters that
  // exist are read.
  uint16_t error = hex.size() == kDigits ? 0 : 1;
  uint32_t words[8] = {};
  for (size_t k = 0; k < kDigits / 2; ++k) {
    const int16_t hi = 2 * k < hex.size() ? static_cast<int16_t>(static_cast<uint8_t>(hex[2 * k])) : 0;
    const int16_t lo = 2 * k + 1 < hex.size() ? static_cast<int16_t>(static_cast<uint8_t>(hex[2 * k + 1])) : 0;
    // High 8 bits are non-zero exactly when either character was not a digit.
    const uint16_t byte = static_cast<uint16_t>((uint_text_detail::decode_nibble(hi) << 4) |
                                                uint_text_detail::decode_nibble(lo));
    error |= static_cast<uint16_t>(byte >> 8);
    // Byte k counts from the most significant: bytes 0..3 form word 7.
    const size_t word = 7 - k / 4;
    words[word] |= static_cast<uint32_t>(byte & 0xff) << (8 * (3 - k % 4));
  }
  if (error != 0) uint_text_detail::invalid_hex_byte();
  return U256::from_words32(words);
}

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
