// The divisor-curve adapters of Ed25519 (through Wei25519), Helios and
// Selene: coefficients, affine maps against PARI/GP, and the interpolation
// bases.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>

#include "curve_vectors.h"

namespace fcmp::test {
namespace {

template <typename P>
class DivisorCurveTest : public ::testing::Test {};
TYPED_TEST_SUITE(DivisorCurveTest, DivisorCurveTypes);

// y^2 = x^3 + a·x + b with the adapter's own coefficients.
template <typename P>
bool on_curve(const AffinePoint<CoordinateField<P>>& q) {
  using Adapter = DivisorCurveAdapter<P>;
  return q.y.square() == q.x.square() * q.x + Adapter::a() * q.x + Adapter::b();
}

TYPED_TEST(DivisorCurveTest, IdentityHasNoCoordinates) {
  using P = TypeParam;
  EXPECT_EQ(DivisorCurveAdapter<P>::to_xy(P::identity()).is_some.unwrap_u8(), 0);
}

TYPED_TEST(DivisorCurveTest, BasisIsBuiltOnceWithItsSize) {
  using P = TypeParam;
  using Adapter = DivisorCurveAdapter<P>;
  constexpr bool kEd25519 = std::is_same_v<P, EdwardsPoint>;
  const size_t expected = kEd25519 ? 129 : 131;
  const auto& basis = Adapter::interpolator_for_scalar_mul();
  EXPECT_EQ(&basis, &Adapter::interpolator_for_scalar_mul());
  EXPECT_EQ(basis.size(), expected);
  EXPECT_EQ(basis.basis(expected - 1).size(), expected);
  EXPECT_EQ(Adapter::DIVISOR_POINTS, kEd25519 ? 254u : 256u);
}

TEST(Wei25519, CoefficientsMatchOracle) {
  using Adapter = DivisorCurveAdapter<EdwardsPoint>;
  const auto r = curve_records<EdwardsPoint>("coefficients").at(0);
  EXPECT_EQ(hex_of_field(Adapter::a()), r[0]);
  EXPECT_EQ(hex_of_field(Adapter::b()), r[1]);
}

// The base point goes to x' = 9 + A/3 and RFC 7748's v of the base point,
// 14781619447589544791020593568409986887264606134616475288964881837755586237401.
TEST(Wei25519, GeneratorImage) {
  const auto image = DivisorCurveAdapter<EdwardsPoint>::to_xy(EdwardsPoint::generator());
  ASSERT_EQ(image.is_some.unwrap_u8(), 1);
  EXPECT_EQ(hex_of_field(image.value.x), "5a24adaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa2a");
  EXPECT_EQ(hex_of_field(image.value.y), "d9d3ce7ea2c5e929b2617c6d7e4d3d924cd148772cdd1ee0b486a0b8a119ae20");
}

// Multiples of the base point and their negations (records in pairs P, -P),
// decoded from their Ed25519 encodings; images lie on Wei25519.
TEST(Wei25519, MapMatchesOracle) {
  for (const auto& r : curve_records<EdwardsPoint>("map")) {
    const CtOption<EdwardsPoint> point = EdwardsPoint::from_bytes(repr_of_hex(r[0]));
    ASSERT_EQ(point.is_some.unwrap_u8(), 1) << r[0];
    const auto image = DivisorCurveAdapter<EdwardsPoint>::to_xy(point.value);
    ASSERT_EQ(image.is_some.unwrap_u8(), 1) << r[0];
    EXPECT_EQ(hex_of_field(image.value.x), r[1]) << r[0];
    EXPECT_EQ(hex_of_field(image.value.y), r[2]) << r[0];
    EXPECT_TRUE(on_curve<EdwardsPoint>(image.value)) << r[0];
  }
}

// The same point in other projective forms (Z = 2 · Z0) maps alike.
TEST(Wei25519, ProjectiveFormDoesNotMatter) {
  const EdwardsPoint g = EdwardsPoint::generator();
  const EdwardsPoint five_g = g.double_().double_() + g;
  const auto direct = DivisorCurveAdapter<EdwardsPoint>::to_xy(five_g);
  const auto via_bytes =
      DivisorCurveAdapter<EdwardsPoint>::to_xy(EdwardsPoint::from_bytes(five_g.to_bytes()).value);
  EXPECT_TRUE(direct.value.x == via_bytes.value.x && direct.value.y == via_bytes.value.y);
}

template <typename P>
class WeierstrassAdapterTest : public ::testing::Test {};
using WeierstrassTypes = ::testing::Types<HeliosPoint, SelenePoint>;
TYPED_TEST_SUITE(WeierstrassAdapterTest, WeierstrassTypes);

// a() is the modulus less 3: p - 3 for Helios, q - 3 for Selene.
TYPED_TEST(WeierstrassAdapterTest, AIsMinusThree) {
  using P = TypeParam;
  const std::string expected = std::is_same_v<P, HeliosPoint>
                                   ? "eaffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f"
                                   : "50df11df680b85f917f369191d4835f7ffffffffffffffffffffffffffffff7f";
  EXPECT_EQ(hex_of_field(DivisorCurveAdapter<P>::a()), expected);
}

// Random points held with a random Z, the generator held with Z = 1 (whose
// X and Y come back exactly), and a scaled generator.
TYPED_TEST(WeierstrassAdapterTest, ToXyMatchesOracle) {
  using P = TypeParam;
  using F = CoordinateField<P>;
  using Adapter = DivisorCurveAdapter<P>;
  for (const auto& r : curve_records<P>("to_xy")) {
    const Projective<P> held = projective_of<P>(r, 0);
    const auto xy = Adapter::to_xy(P{held.x, held.y, held.z});
    ASSERT_EQ(xy.is_some.unwrap_u8(), 1) << r[0];
    EXPECT_EQ(hex_of_field(xy.value.x), r[3]);
    EXPECT_EQ(hex_of_field(xy.value.y), r[4]);
    EXPECT_TRUE(on_curve<P>(xy.value));
  }

  const P g = P::generator();
  const auto g_xy = Adapter::to_xy(g);
  ASSERT_EQ(g_xy.is_some.unwrap_u8(), 1);
  EXPECT_TRUE(g_xy.value.x == g.x && g_xy.value.y == g.y);
  const F lambda = F::from_u64(987654321);
  const auto scaled = Adapter::to_xy(P{g.x * lambda, g.y * lambda, lambda});
  EXPECT_TRUE(scaled.value.x == g.x && scaled.value.y == g.y);
}

// Any value with Z = 0 has no coordinates, not only (0 : 1 : 0).
TYPED_TEST(WeierstrassAdapterTest, ZeroZHasNoCoordinates) {
  using P = TypeParam;
  using F = CoordinateField<P>;
  EXPECT_EQ(DivisorCurveAdapter<P>::to_xy(P{F::ZERO, F::from_u64(7), F::ZERO}).is_some.unwrap_u8(), 0);
}

}  // namespace
}  // namespace fcmp::test
