// Constant-time booleans and optional results.
//
// A Choice is one byte holding 0 or 1. Every Choice is formed through
// black_box, and every mask is widened from a Choice through black_box again,
// so the compiler cannot see which value it holds and turn a masked selection
// into a branch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace fcmp {

// Returns v unchanged; the compiler must assume it could be any value.
template <typename T>
  requires std::is_integral_v<T>
inline T black_box(T v) {
  asm volatile("" : "+r"(v));
  return v;
}

class Choice {
 public:
  constexpr Choice() = default;

  // bit must be 0 or 1.
  static Choice from_bit(uint8_t bit) { return Choice(black_box<uint8_t>(bit)); }

  // From the integer layer's mask (all ones or zero): its lowest bit.
  template <typename W>
    requires std::is_unsigned_v<W>
  static Choice from_mask(W mask) {
    return from_bit(static_cast<uint8_t>(mask & 1));
  }

  uint8_t unwrap_u8() const { return bit_; }

  // All ones when 1, zero when 0.
  template <typename W>
    requires std::is_unsigned_v<W>
  W mask() const {
    return static_cast<W>(0) - static_cast<W>(black_box<uint8_t>(bit_));
  }

  Choice operator&(Choice o) const { return from_bit(bit_ & o.bit_); }
  Choice operator|(Choice o) const { return from_bit(bit_ | o.bit_); }
  Choice operator^(Choice o) const { return from_bit(bit_ ^ o.bit_); }
  Choice operator!() const { return from_bit(bit_ ^ 1); }
  Choice& operator&=(Choice o) { return *this = *this & o; }
  Choice& operator|=(Choice o) { return *this = *this | o; }

 private:
  explicit constexpr Choice(uint8_t bit) : bit_(bit) {}
  uint8_t bit_ = 0;
};

// Choice 1 when the unsigned word is zero, computed without a branch.
template <typename W>
  requires std::is_unsigned_v<W>
inline Choice ct_is_zero_word(W x) {
  // x | -x has its top bit set exactly when x != 0.
  constexpr unsigned kTop = sizeof(W) * 8 - 1;
  const W spread = static_cast<W>(x | static_cast<W>(W(0) - x));
  return Choice::from_bit(static_cast<uint8_t>(1 ^ (spread >> kTop)));
}

// Choice 1 when two byte strings of equal length are equal; reads every byte.
inline Choice ct_eq_bytes(const uint8_t* a, const uint8_t* b, size_t len) {
  uint8_t diff = 0;
  for (size_t i = 0; i < len; ++i) diff |= static_cast<uint8_t>(a[i] ^ b[i]);
  return ct_is_zero_word<uint8_t>(diff);
}

// b when c is 1, a when c is 0, through a mask.
template <typename W>
  requires std::is_unsigned_v<W>
inline W ct_select_word(W a, W b, Choice c) {
  const W m = c.mask<W>();
  return static_cast<W>((a & ~m) | (b & m));
}

// A value that may be absent: always computed and present, meaningful only
// when is_some is 1.
template <typename T>
struct CtOption {
  T value;
  Choice is_some;
};

}  // namespace fcmp
