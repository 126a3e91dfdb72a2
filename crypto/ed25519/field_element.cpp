#include "crypto/ed25519/field_element.h"

#include "crypto/ed25519/uint_text.h"

namespace fcmp {

namespace {

// sqrt(-1) = 2^((p-1)/4) mod p
//          = 0x2b8324804fc1df0b2b4d00993dfbd7a72f431806ad2fe478c4ee1b274a0ea0b0,
// in Montgomery form.
constexpr FieldElement kSqrtMinusOne{U256::from_words32(
    {0xfe2bdb04, 0x3b5807d4, 0xb51be9ed, 0x03f590fd, 0x336202d1, 0x6d6e16bf, 0xd6c71ba8, 0x75776b0b})};

// Flattened so that the squarings of the long runs in the exponent chains
// run inline, without a call per squaring.
[[gnu::flatten]] FieldElement square_times(FieldElement z, int n) {
  for (int i = 0; i < n; ++i) z = z.square();
  return z;
}

// The common head of the inversion and square-root exponents: z^(2^250 - 1),
// with z^2 and z^11 met on the way. 249 squarings, 10 products.
struct ChainHead {
  FieldElement z2;
  FieldElement z11;
  FieldElement z_250_0;
};

ChainHead chain_head(const FieldElement& z) {
  const FieldElement z2 = z.square();
  const FieldElement z9 = square_times(z2, 2) * z;
  const FieldElement z11 = z9 * z2;
  const FieldElement z_5_0 = z11.square() * z9;  // 2^5 - 1
  const FieldElement z_10_0 = square_times(z_5_0, 5) * z_5_0;
  const FieldElement z_20_0 = square_times(z_10_0, 10) * z_10_0;
  const FieldElement z_40_0 = square_times(z_20_0, 20) * z_20_0;
  const FieldElement z_50_0 = square_times(z_40_0, 10) * z_10_0;
  const FieldElement z_100_0 = square_times(z_50_0, 50) * z_50_0;
  const FieldElement z_200_0 = square_times(z_100_0, 100) * z_100_0;
  const FieldElement z_250_0 = square_times(z_200_0, 50) * z_50_0;
  return {z2, z11, z_250_0};
}

}  // namespace

FieldElement FieldElement::pow(const FieldElement& e) const {
  FieldElement table[16];
  table[0] = ONE;
  table[1] = *this;
  for (size_t i = 2; i < 16; ++i) table[i] = table[i - 1] * *this;

  // Nibbles are taken from the top; the working copy of the exponent is
  // wiped before returning.
  U256 exponent = e.canonical();
  FieldElement res = ONE;
  for (size_t window = 64; window-- > 0;) {
    if (window != 63) res = square_times(res, 4);
    const Limb w = (exponent.limbs[window * 4 / kLimbBits] >> (window * 4 % kLimbBits)) & 0xf;
    FieldElement f = ONE;
    for (size_t j = 0; j < 16; ++j) f = conditional_select(f, table[j], ct_is_zero_word<Limb>(w ^ j));
    res *= f;
  }
  wipe_value(exponent);
  return res;
}

// p - 2 = 2^255 - 21: (z^(2^250 - 1))^(2^5) * z^11. 254 squarings, 11 products.
CtOption<FieldElement> FieldElement::invert() const {
  const ChainHead h = chain_head(*this);
  return {square_times(h.z_250_0, 5) * h.z11, !is_zero()};
}

// (p + 3) / 8 = 2^252 - 2: (z^(2^250 - 1))^4 * z^2. 251 squarings, 11 products.
CtOption<FieldElement> FieldElement::sqrt() const {
  const ChainHead h = chain_head(*this);
  const FieldElement r = square_times(h.z_250_0, 2) * h.z2;
  const FieldElement r_i = r * kSqrtMinusOne;
  const FieldElement s = conditional_select(r_i, r, r.square().ct_eq(*this));
  return {s, s.square().ct_eq(*this)};
}

std::string debug_string(const FieldElement& a) {
  return "FieldElement(Residue { montgomery_form: " + debug_string(a.montgomery_form) +
         ", phantom: PhantomData<dalek_ff_group::field::FieldModulus> })";
}

}  // namespace fcmp
