#include "crypto/divisors/ed25519.h"

#include "crypto/ed25519/uint.h"
#include "crypto/ed25519/uint_text.h"
#include "platform/declassify.h"
#include "platform/fatal.h"
#include "platform/once.h"

namespace fcmp {

namespace {

// The constants below are in Montgomery form (value * 2^256 mod p), computed
// by tests/vectors/gen_wei25519_constants.py.

// d = -121665/121666 = 0x52036cee2b6ffe738cc740797779e89800700a4d4141d8ab75eb4dca135978a3.
constexpr FieldElement kD{U256::from_words32(
    {0xdf47e9fa, 0x80ed8bfe, 0xafc62973, 0x10a18777, 0xbc188690, 0xe5939207, 0x729fc526, 0x2c822b5a})};

// A/3 = 0x2aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaad2451.
constexpr FieldElement kAOver3{U256::from_words32(
    {0x55b364ea, 0x55555555, 0x55555555, 0x55555555, 0x55555555, 0x55555555, 0x55555555, 0x55555555})};

// c, the square root of -486664 with odd canonical value:
// 0x70d9120b9f5ff9442d84f723fc03b0813a5e2c2eb482e57d3391fb5500ba81e7.
constexpr FieldElement kC{U256::from_words32(
    {0x1baf4abd, 0xa7ab4e9e, 0xcb6e1095, 0xa9fa8eee, 0x688c332e, 0xc1bcaf57, 0xa83f001e, 0x4038adb9})};

// Wei25519's a = (3 - A^2)/3 and b = (2A^3 - 9A)/27, decoded from their
// text when the library is compiled: every doubling asks for a, and decoding
// it there would cost a tenth of the doubling.
constexpr U256 kA = from_be_hex("2aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa984914a144");
constexpr U256 kB = from_be_hex("7b425ed097b425ed097b425ed097b425ed097b425ed097b4260b5e9c7710c864");

constexpr size_t kBasisSize = 129;

// The value of a step that a point of the prime-order subgroup never fails;
// a failure is fatal with the message.
FieldElement expect(const CtOption<FieldElement>& v, const char* message) {
  if (!declassify(v.is_some)) panic(message);
  return v.value;
}

}  // namespace

FieldElement DivisorCurveAdapter<EdwardsPoint>::a() { return FieldElement::from_u256(kA); }

FieldElement DivisorCurveAdapter<EdwardsPoint>::b() { return FieldElement::from_u256(kB); }

CtOption<AffinePoint<FieldElement>> DivisorCurveAdapter<EdwardsPoint>::to_xy(const EdwardsPoint& point) {
  // The identity has no image; the generator stands in for it so that the
  // same steps run, and the result is marked absent.
  const Choice is_identity = point.is_identity();
  const EdwardsPoint mapped = EdwardsPoint::conditional_select(point, EdwardsPoint::generator(), is_identity);

  // y from the canonical compression, x recovered from y and the sign bit.
  Repr encoding = mapped.to_bytes();
  const Choice x_sign = Choice::from_bit(static_cast<uint8_t>(encoding[31] >> 7));
  encoding[31] &= 0x7f;
  const FieldElement y =
      expect(FieldElement::from_repr(encoding), "valid point compressed had an invalid coordinate");

  const FieldElement yy = y.square();
  const FieldElement denominator_inverse =
      expect((kD * yy + FieldElement::ONE).invert(), "couldn't recover x coordinate from y coordinate of valid point");
  const FieldElement root = expect(((yy - FieldElement::ONE) * denominator_inverse).sqrt(),
                                   "couldn't recover x coordinate from y coordinate of valid point");
  const FieldElement x = FieldElement::conditional_select(root, -root, root.is_odd() ^ x_sign);

  // Montgomery u = (1 + y)/(1 - y), shifted onto Wei25519; v = c·u/x.
  const FieldElement one_plus_y = FieldElement::ONE + y;
  const FieldElement one_minus_y = FieldElement::ONE - y;
  const FieldElement u = one_plus_y * expect(one_minus_y.invert(),
                                             "couldn't map non-identity Ed25519 point's y coordinate to Wei25519 x");
  const FieldElement wei_x = u + kAOver3;
  const FieldElement wei_y =
      kC * one_plus_y *
      expect((one_minus_y * x).invert(), "couldn't map non-identity Ed25519 point's x coordinate to Wei25519 y");
  return {{wei_x, wei_y}, !is_identity};
}

const Interpolator<FieldElement>& DivisorCurveAdapter<EdwardsPoint>::interpolator_for_scalar_mul() {
  static const NoDestroy<Interpolator<FieldElement>> kBasis(kBasisSize);
  return kBasis.get();
}

}  // namespace fcmp
