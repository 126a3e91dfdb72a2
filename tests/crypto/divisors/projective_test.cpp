// Projective arithmetic of the divisor code on Wei25519, Helios and Selene:
// sums and doubles against PARI/GP, the precedence of the masked cases of
// the addition, projective equality and the batched affine conversion.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "crypto/ed25519/panic_text.h"
#include "curve_vectors.h"

namespace fcmp::test {
namespace {

template <typename P>
class ProjectiveTest : public ::testing::Test {
 protected:
  using F = CoordinateField<P>;
  using Proj = Projective<P>;

  // Some values with z = 0, (0 : 1 : 0) first.
  static std::vector<Proj> identity_forms() {
    return {Proj::identity(),
            {F::ZERO, F::from_u64(5), F::ZERO},
            {F::from_u64(3), -F::ONE, F::ZERO},
            {F::from_u64(11), F::ZERO, F::ZERO}};
  }

  // Checks s against the oracle's "identity" or affine "<x> <y>" at r[at]:
  // any z = 0 value for the identity, otherwise x = x'·z and y = y'·z.
  static void expect_result(const Proj& s, const std::vector<std::string>& r, size_t at) {
    if (r.at(at) == "identity") {
      EXPECT_EQ(s.z.is_zero().unwrap_u8(), 1) << describe(s);
      return;
    }
    const F x = field_of_hex<F>(r.at(at)), y = field_of_hex<F>(r.at(at + 1));
    EXPECT_EQ(s.z.is_zero().unwrap_u8(), 0) << describe(s);
    EXPECT_TRUE(s.x == x * s.z && s.y == y * s.z) << describe(s) << " != (" << r[at] << ", " << r[at + 1] << ")";
  }
};
TYPED_TEST_SUITE(ProjectiveTest, DivisorCurveTypes);

// General, equal (differently scaled) and opposite operands. Equal operands
// must give exactly the doubling of the first, which on Wei25519 depends on
// its own a: doubling with -3 would miss the oracle there.
TYPED_TEST(ProjectiveTest, AddMatchesOracle) {
  using P = TypeParam;
  using Proj = Projective<P>;
  for (const auto& r : curve_records<P>("add")) {
    const Proj p1 = projective_of<P>(r, 0), p2 = projective_of<P>(r, 3);
    const Proj sum = Proj::add(p1, p2);
    this->expect_result(sum, r, 6);
    this->expect_result(p2 + p1, r, 6);
    this->expect_result(p1.add(p2), r, 6);
    if (p1.ct_eq(p2).unwrap_u8()) {
      EXPECT_TRUE(same_coordinates(sum, p1.double_())) << describe(sum);
    }
    if (r[6] == "identity") {
      // Opposite operands, in either order, give exactly (0 : 1 : 0).
      EXPECT_TRUE(same_coordinates(sum, Proj::identity())) << describe(sum);
      EXPECT_TRUE(same_coordinates(Proj::add(p2, p1), Proj::identity()));
    }
  }
}

// Includes, on Wei25519, its point of order two, which doubles to a z = 0
// value.
TYPED_TEST(ProjectiveTest, DoubleMatchesOracle) {
  using P = TypeParam;
  for (const auto& r : curve_records<P>("double")) {
    const Projective<P> p = projective_of<P>(r, 0);
    this->expect_result(p.double_(), r, 3);
  }
}

// Identity operands pass the other operand through with its coordinates as
// given, the second operand's test overriding the first's; doubling any
// z = 0 value gives exactly (0 : 1 : 0).
TYPED_TEST(ProjectiveTest, IdentityOperands) {
  using P = TypeParam;
  using Proj = Projective<P>;
  const auto r = curve_records<P>("add").at(0);
  const Proj finite = projective_of<P>(r, 0);  // z != 1
  ASSERT_FALSE(finite.z == CoordinateField<P>::ONE);

  for (const Proj& id : this->identity_forms()) {
    EXPECT_TRUE(same_coordinates(Proj::add(id, finite), finite)) << describe(id);
    EXPECT_TRUE(same_coordinates(Proj::add(finite, id), finite)) << describe(id);
    EXPECT_TRUE(same_coordinates(id.double_(), Proj::identity())) << describe(id);
    for (const Proj& other : this->identity_forms()) {
      EXPECT_TRUE(same_coordinates(Proj::add(id, other), id)) << describe(id) << " + " << describe(other);
    }
  }
}

TYPED_TEST(ProjectiveTest, Equality) {
  using P = TypeParam;
  using F = CoordinateField<P>;
  using Proj = Projective<P>;
  const auto r = curve_records<P>("add").at(0);
  const Proj a = projective_of<P>(r, 0), b = projective_of<P>(r, 3);
  const F lambda = F::from_u64(0x1234567);
  const Proj a_scaled{a.x * lambda, a.y * lambda, a.z * lambda};
  const Proj a_negated{a.x, -a.y, a.z};
  const auto forms = this->identity_forms();

  struct Case {
    const char* name;
    Proj left, right;
    uint8_t equal;
  };
  const Case cases[] = {
      {"same", a, a, 1},
      {"scaled", a, a_scaled, 1},
      {"distinct", a, b, 0},
      {"negated", a, a_negated, 0},
      {"identity forms", forms[1], forms[2], 1},
      {"identity vs finite", Proj::identity(), a, 0},
      {"finite vs identity", a, forms[3], 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.left.ct_eq(c.right).unwrap_u8(), c.equal) << c.name;
    EXPECT_EQ(c.right.ct_eq(c.left).unwrap_u8(), c.equal) << c.name;
  }

  EXPECT_TRUE(same_coordinates(Proj::conditional_select(a, b, Choice::from_bit(0)), a));
  EXPECT_TRUE(same_coordinates(Proj::conditional_select(a, b, Choice::from_bit(1)), b));
}

// From a curve point: (x : y : 1) through to_xy, and (0 : 1 : 0) for the
// identity.
TYPED_TEST(ProjectiveTest, FromPoint) {
  using P = TypeParam;
  using Proj = Projective<P>;
  EXPECT_TRUE(same_coordinates(Proj::from_point(P::identity()), Proj::identity()));
  const auto xy = DivisorCurveAdapter<P>::to_xy(P::generator());
  ASSERT_EQ(xy.is_some.unwrap_u8(), 1);
  const Proj g = Proj::from_point(P::generator());
  EXPECT_TRUE(g.x == xy.value.x && g.y == xy.value.y && g.z == CoordinateField<P>::ONE);
}

// Order kept, exact affine values, z = 1 points returned as they are, and a
// result of exactly the input's length.
TYPED_TEST(ProjectiveTest, BatchToXy) {
  using P = TypeParam;
  using F = CoordinateField<P>;
  using Proj = Projective<P>;

  const auto empty = Proj::batch_to_xy({});
  EXPECT_EQ(empty.size(), 0u);
  EXPECT_EQ(empty.capacity(), 0u);

  // The oracle's finite sums, each scaled by a different factor, with the
  // plain z = 1 pair in between.
  std::vector<Proj> points;
  std::vector<std::pair<F, F>> expected;
  uint64_t factor = 2;
  for (const auto& r : curve_records<P>("add")) {
    if (r[6] == "identity") continue;
    const F x = field_of_hex<F>(r[6]), y = field_of_hex<F>(r[7]);
    const F k = F::from_u64(factor++);
    points.push_back({x * k, y * k, k});
    points.push_back({x, y, F::ONE});
    expected.emplace_back(x, y);
    expected.emplace_back(x, y);
  }
  const auto xy = Proj::batch_to_xy(std::span<const Proj>(points));
  ASSERT_EQ(xy.size(), points.size());
  EXPECT_EQ(xy.capacity(), points.size());
  for (size_t i = 0; i < xy.size(); ++i) {
    EXPECT_TRUE(xy[i].x == expected[i].first && xy[i].y == expected[i].second) << i;
  }
}

template <typename P>
using ProjectiveDeathTest = ProjectiveTest<P>;
TYPED_TEST_SUITE(ProjectiveDeathTest, DivisorCurveTypes);

// A zero z is fatal even as the last point, after the others were checked.
TYPED_TEST(ProjectiveDeathTest, BatchToXyRejectsZeroZ) {
  using P = TypeParam;
  using F = CoordinateField<P>;
  using Proj = Projective<P>;
  const auto r = curve_records<P>("add").at(0);
  const std::vector<Proj> points = {projective_of<P>(r, 0), projective_of<P>(r, 3),
                                    {F::from_u64(5), F::from_u64(7), F::ZERO}};
  EXPECT_DEATH(Proj::batch_to_xy(std::span<const Proj>(points)),
               PanicText("projective.h", "assertion failed: bool::from(!p.z.is_zero())"));
}

}  // namespace
}  // namespace fcmp::test
