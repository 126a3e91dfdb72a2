// The strict 32-byte encoding of Helios and Selene points, construction from
// affine coordinates and the curve equation, against PARI/GP vectors; and
// hostile input: any 32 bytes and any 96-byte image are handled.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "point_vectors.h"

namespace fcmp::test {
namespace {

template <typename P>
class PointEncodingTest : public ::testing::Test {};
TYPED_TEST_SUITE(PointEncodingTest, PointTypes);

TYPED_TEST(PointEncodingTest, EncodesAndDecodesRandomPoints) {
  using P = TypeParam;
  using Base = typename P::Base;
  DeterministicRandom rng(11);
  for (const auto& r : point_records<P>("point")) {
    const P a = affine_point<P>(r[0], r[1]);
    EXPECT_EQ(encoding_hex(a), r[2]);

    // Any projective scaling encodes the same.
    const Base lambda = Base::random(rng);
    EXPECT_EQ(encoding_hex(P{a.x * lambda, a.y * lambda, a.z * lambda}), r[2]);

    // Decoding gives back (x : y : 1) exactly; bit 255 flipped gives -P.
    const Repr enc = repr_from_hex(r[2]);
    const CtOption<P> decoded = P::from_bytes(enc);
    ASSERT_EQ(decoded.is_some.unwrap_u8(), 1);
    EXPECT_EQ(image_hex(decoded.value), image_hex(a));
    Repr flipped = enc;
    flipped[31] ^= 0x80;
    const CtOption<P> negated = P::from_bytes(flipped);
    ASSERT_EQ(negated.is_some.unwrap_u8(), 1);
    EXPECT_EQ(image_hex(negated.value), image_hex(a.neg()));
    EXPECT_EQ(hex_of(negated.value.to_bytes()), hex_of(flipped));

    // Off the curve once y moves.
    EXPECT_EQ(P::from_xy(a.x, a.y + Base::ONE).is_some.unwrap_u8(), 0);
  }
}

// Each record: the bytes, then "identity", "invalid" or "point x y".
TYPED_TEST(PointEncodingTest, DecodingTable) {
  using P = TypeParam;
  for (const auto& r : point_records<P>("decode")) {
    const Repr bytes = repr_from_hex(r[0]);
    const CtOption<P> d = P::from_bytes(bytes);
    SCOPED_TRACE(r[0]);
    if (r[1] == "invalid") {
      EXPECT_EQ(d.is_some.unwrap_u8(), 0);
      continue;
    }
    ASSERT_EQ(d.is_some.unwrap_u8(), 1);
    if (r[1] == "identity") {
      EXPECT_EQ(image_hex(d.value), image_hex(P::identity()));
    } else {
      EXPECT_EQ(image_hex(d.value), image_hex(affine_point<P>(r[2], r[3])));
    }
    EXPECT_EQ(hex_of(d.value.to_bytes()), r[0]);
  }
}

TYPED_TEST(PointEncodingTest, ZeroZEncodesAsZeroBytes) {
  using P = TypeParam;
  using Base = typename P::Base;
  DeterministicRandom rng(3);
  for (int i = 0; i < 4; ++i) {
    const P p{Base::random(rng), Base::random(rng), Base::ZERO};
    EXPECT_EQ(encoding_hex(p), std::string(64, '0'));
  }
}

TYPED_TEST(PointEncodingTest, FromXyRejectsZeroX) {
  using P = TypeParam;
  using Base = typename P::Base;
  EXPECT_EQ(P::from_xy(Base::ZERO, Base::ZERO).is_some.unwrap_u8(), 0);
  EXPECT_EQ(P::from_xy(Base::ZERO, Base::from_u64(9)).is_some.unwrap_u8(), 0);
  EXPECT_EQ(image_hex(P::from_xy(Base::ZERO, Base::ZERO).value),
            image_hex(P{Base::ZERO, Base::ZERO, Base::ONE}));
}

TYPED_TEST(PointEncodingTest, CurveEquationMatchesOracle) {
  using P = TypeParam;
  using Base = typename P::Base;
  for (const auto& r : point_records<P>("rhs")) {
    EXPECT_EQ(hex_of(P::curve_equation(element_from_hex<Base>(r[0])).to_repr()), r[1]) << r[0];
  }
}

// Arbitrary bytes decode to a value or a rejection; whatever is accepted
// re-encodes to the same bytes, so each point has exactly one encoding.
TYPED_TEST(PointEncodingTest, AnyBytesDecodeStrictly) {
  using P = TypeParam;
  DeterministicRandom rng(99);
  int accepted = 0;
  for (int i = 0; i < 400; ++i) {
    Repr bytes;
    rng.fill_bytes(bytes.data(), bytes.size());
    if (i % 4 == 0) bytes[31] |= 0x7f;  // x in the top range, up to 2^255 - 1
    const CtOption<P> d = P::from_bytes(bytes);
    if (d.is_some.unwrap_u8() == 1) {
      ++accepted;
      EXPECT_EQ(hex_of(d.value.to_bytes()), hex_of(bytes));
    }
  }
  // About half the x values below the modulus have a root.
  EXPECT_GT(accepted, 150);
  EXPECT_LT(accepted, 250);
}

// A host can hand over any 96 bytes: off the curve, coordinates at or above
// the modulus. Every operation still returns.
TYPED_TEST(PointEncodingTest, HostileInMemoryPointsAreHarmless) {
  using P = TypeParam;
  using Scalar = typename P::Scalar;
  std::vector<std::array<uint8_t, 96>> images;
  std::array<uint8_t, 96> img;
  img.fill(0xff);
  images.push_back(img);
  img.fill(0x00);
  images.push_back(img);
  const Repr modulus = repr_from_hex(point_records<P>("modulus")[0][0]);
  for (int c = 0; c < 3; ++c) std::memcpy(img.data() + 32 * c, modulus.data(), 32);
  images.push_back(img);
  DeterministicRandom rng(5);
  for (int i = 0; i < 3; ++i) {
    rng.fill_bytes(img.data(), img.size());
    images.push_back(img);
  }

  const Scalar k = Scalar::random(rng);
  for (const auto& bytes : images) {
    P h;
    std::memcpy(&h, bytes.data(), sizeof(P));
    const P g = P::generator();
    const P results[] = {h + h, h + g, g + h, h - g, h.neg(), h.double_(), h * k,
                         g * k + h, P::conditional_select(h, g, Choice::from_bit(1))};
    for (const P& r : results) {
      (void)r.to_bytes();
      (void)r.is_identity();
      (void)r.ct_eq(g);
    }
    (void)P::from_xy(h.x, h.y);
    (void)P::curve_equation(h.x);
    EXPECT_EQ(image_hex(P::conditional_select(h, g, Choice::from_bit(0))), image_hex(h));
  }
}

}  // namespace
}  // namespace fcmp::test
