// Helios and Selene group law, checked against PARI/GP vectors and against
// the group axioms, for both curves through one typed suite.
#include <gtest/gtest.h>

#include <utility>

#include "point_vectors.h"

namespace fcmp::test {
namespace {

// Typed fixture run once for each type in PointTypes. Base is the coordinate field and Scalar the
// field that multiplies points.
template <typename P>
class PointArithmeticTest : public ::testing::Test {
 protected:
  using Base = typename P::Base;
  using Scalar = typename P::Scalar;

  // Some forms (0 : Y : 0) of the identity, Y = 1 among them.
  static std::vector<P> identity_forms() {
    // A fixed seed keeps the random Y form reproducible from run to run.
    DeterministicRandom rng(7);
    return {P::identity(),
            {Base::ZERO, Base::from_u64(2), Base::ZERO},
            {Base::ZERO, -Base::ONE, Base::ZERO},
            {Base::ZERO, Base::random(rng), Base::ZERO}};
  }

  // Random points are generator multiples, so they lie in the group the generator spans.
  static P random_point(DeterministicRandom& rng) { return P::generator() * Scalar::random(rng); }
};
TYPED_TEST_SUITE(PointArithmeticTest, PointTypes);

TYPED_TEST(PointArithmeticTest, MulMatchesOracle) {
  using P = TypeParam;
  using Scalar = typename P::Scalar;
  for (const auto& r : point_records<P>("mul")) {
    const P base = affine_point<P>(r[0], r[1]);
    const Scalar k = element_from_hex<Scalar>(r[2]);
    EXPECT_EQ(encoding_hex(base * k), r[3]) << "k = " << r[2];

    // The forms that take the scalar over wipe it; the others leave it be.
    Scalar given = k;
    // The rvalue form must give the same point as operator* and leave the moved-from scalar
    // zeroed.
    EXPECT_EQ(encoding_hex(base.mul(std::move(given))), r[3]);
    EXPECT_EQ(hex_of(given.to_repr()), std::string(64, '0'));
    P in_place = base;
    // given was zeroed by the previous call, so it is reloaded before mul_assign.
    given = k;
    in_place.mul_assign(std::move(given));
    EXPECT_EQ(encoding_hex(in_place), r[3]);
    EXPECT_EQ(hex_of(given.to_repr()), std::string(64, '0'));
    in_place = base;
    in_place *= k;
    EXPECT_EQ(encoding_hex(in_place), r[3]);
    // operator*= takes k without wiping it, so k still encodes as in the record.
    EXPECT_EQ(hex_of(k.to_repr()), r[2]);
  }
}

TYPED_TEST(PointArithmeticTest, AddAndDoubleMatchOracle) {
  using P = TypeParam;
  for (const auto& r : point_records<P>("add")) {
    const P a = affine_point<P>(r[0], r[1]);
    const P b = affine_point<P>(r[2], r[3]);
    EXPECT_EQ(encoding_hex(a + b), r[4]);
    // Commutativity is checked on the oracle inputs, byte for byte.
    EXPECT_EQ(encoding_hex(b + a), r[4]);
    P acc = a;
    acc += b;
    EXPECT_EQ(encoding_hex(acc), r[4]);
  }
  for (const auto& r : point_records<P>("double")) {
    const P a = affine_point<P>(r[0], r[1]);
    EXPECT_EQ(encoding_hex(a.double_()), r[2]);
    // same_point compares projective points, while encoding_hex compares the affine encoding
    // bytes.
    EXPECT_TRUE(same_point(a + a, a.double_()));
    P aliased = a;
    // With both operands the same object, the addition must read both inputs before writing the
    // result.
    aliased += aliased;
    EXPECT_EQ(encoding_hex(aliased), r[2]);
  }
}

// The multiple by order - 1 is the negation, for the generator (covered by
// the oracle) and for arbitrary points; one more addition gives the identity.
TYPED_TEST(PointArithmeticTest, OrderMinusOneNegates) {
  using P = TypeParam;
  using Scalar = typename P::Scalar;
  // -1 in the scalar field is order - 1.
  const Scalar minus_one = -Scalar::ONE;
  for (const auto& r : point_records<P>("point")) {
    const P a = affine_point<P>(r[0], r[1]);
    const P m = a * minus_one;
    EXPECT_TRUE(same_point(m, a.neg()));
    EXPECT_EQ((m + a).is_identity().unwrap_u8(), 1);
  }
}

TYPED_TEST(PointArithmeticTest, IdentityHasEveryForm) {
  using P = TypeParam;
  using Scalar = typename P::Scalar;
  // image_hex is the raw 96-byte image, so these checks require results to be normalised to
  // exactly what identity() holds.
  const std::string exact_identity = image_hex(P::identity());
  const P a = affine_point<P>(point_records<P>("point")[0][0], point_records<P>("point")[0][1]);

  EXPECT_EQ(image_hex(P::identity() + P::identity()), exact_identity);
  EXPECT_EQ(image_hex(a * Scalar::ZERO), exact_identity);
  EXPECT_EQ(image_hex(P::identity() * Scalar::from_u64(12345)), exact_identity);
  // Each form has X = Z = 0 and a different Y. Every one must act as the identity, while doubling
  // must give the exact identity image.
  for (const P& o : this->identity_forms()) {
    EXPECT_EQ(o.is_identity().unwrap_u8(), 1);
    EXPECT_EQ(image_hex(o.double_()), exact_identity);
    // Every identity form encodes as 32 zero bytes.
    EXPECT_EQ(encoding_hex(o), std::string(64, '0'));
    EXPECT_EQ(o.neg().is_identity().unwrap_u8(), 1);
    EXPECT_TRUE(same_point(a + o, a));
    EXPECT_TRUE(same_point(o + a, a));
    EXPECT_EQ(encoding_hex(a + o), encoding_hex(a));
    EXPECT_TRUE(same_point(o, P::identity()));
    EXPECT_FALSE(same_point(o, a));
  }

  // P + (-P): X = Z = 0 with a non-zero Y.
  const P cancelled = a + a.neg();
  EXPECT_EQ(cancelled.is_identity().unwrap_u8(), 1);
  // is_identity accepts this image even though it differs from identity(): Z is zero but Y is not.
  EXPECT_EQ(cancelled.z.is_zero().unwrap_u8(), 1);
  EXPECT_EQ(cancelled.y.is_zero().unwrap_u8(), 0);
  EXPECT_EQ((a - a).is_identity().unwrap_u8(), 1);
}

TYPED_TEST(PointArithmeticTest, NegationAndSelectionAreExact) {
  using P = TypeParam;
  using Base = typename P::Base;
  // Negating the identity gives Y = -1 exactly, not a normalised Y = 1.
  EXPECT_EQ(image_hex(P::identity().neg()),
            image_hex(P{Base::ZERO, -Base::ONE, Base::ZERO}));
  // A zero Y stays zero, never the modulus.
  const P zero_y{Base::from_u64(5), Base::ZERO, Base::ONE};
  // With Y = 0, negation must leave Y as zero, not a stored modulus, so the image is unchanged.
  EXPECT_EQ(image_hex(zero_y.neg()), image_hex(zero_y));

  const P a = P::generator();
  const P b = a.double_();
  // Selection is checked byte for byte, so the chosen point's image is copied exactly, not just an
  // equal point.
  EXPECT_EQ(image_hex(P::conditional_select(a, b, Choice::from_bit(0))), image_hex(a));
  EXPECT_EQ(image_hex(P::conditional_select(a, b, Choice::from_bit(1))), image_hex(b));
}

// The generator as held, and the identity, byte for byte in the 96-byte
// in-memory form.
TYPED_TEST(PointArithmeticTest, InMemoryForms) {
  using P = TypeParam;
  EXPECT_EQ(image_hex(P::generator()), point_records<P>("memory_generator")[0][0]);
  EXPECT_EQ(image_hex(P::identity()), point_records<P>("memory_identity")[0][0]);
  // The encoding holds x little-endian with the sign in bit 255. The generator encodes as x = 1
  // with that bit clear.
  EXPECT_EQ(encoding_hex(P::generator()), "01" + std::string(62, '0'));
}

TYPED_TEST(PointArithmeticTest, GroupLaws) {
  using P = TypeParam;
  using Scalar = typename P::Scalar;
  DeterministicRandom rng(0x5eed);
  for (int round = 0; round < 6; ++round) {
    const P a = this->random_point(rng), b = this->random_point(rng), c = this->random_point(rng);
    // Associativity, commutativity, identity and inverse are checked on six rounds of random
    // points.
    EXPECT_TRUE(same_point((a + b) + c, a + (b + c)));
    EXPECT_TRUE(same_point(a + b, b + a));
    EXPECT_TRUE(same_point(a + P::identity(), a));
    EXPECT_TRUE(same_point((a - b) + b, a));
    EXPECT_EQ((a - a).is_identity().unwrap_u8(), 1);

    const Scalar s = Scalar::random(rng), t = Scalar::random(rng);
    // Scalar distributivity, compatibility with scalar multiplication and negation are checked
    // against point arithmetic.
    EXPECT_TRUE(same_point(a * s + a * t, a * (s + t)));
    EXPECT_TRUE(same_point((a * s) * t, a * (s * t)));
    EXPECT_TRUE(same_point((a + b) * s, a * s + b * s));
    EXPECT_TRUE(same_point(a * (-s), (a * s).neg()));
  }
  // Small multiples agree with repeated addition.
  const P a = this->random_point(rng);
  P sum = P::identity();
  // On entry, sum equals k·a, so k = 0 checks that a·0 is the identity and the loop covers 0
  // through 33.
  for (uint64_t k = 0; k <= 33; ++k) {
    EXPECT_TRUE(same_point(a * Scalar::from_u64(k), sum)) << k;
    sum += a;
  }
}

}  // namespace
}  // namespace fcmp::test
