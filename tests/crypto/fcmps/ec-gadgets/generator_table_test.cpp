// Generator tables against PARI/GP's scalar multiplication: pinned rows of
// each curve's table, the doubling of pairs off any curve, every row on the
// curve, Ed25519's rows against its own group law, and the fatal cases.
#include "crypto/fcmps/ec-gadgets/generator_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "crypto/divisors/ed25519.h"
#include "crypto/ed25519/edwards_point.h"
#include "crypto/ed25519/field_element.h"
#include "crypto/ed25519/panic_text.h"
#include "crypto/fcmps/ec-gadgets/dlog_parameters.h"
#include "crypto/fcmps/ec-gadgets/dlog_test_support.h"
#include "crypto/helioselene/field.h"

namespace fcmp::test {
namespace {

template <typename T>
class GeneratorTableTest : public ::testing::Test {};
TYPED_TEST_SUITE(GeneratorTableTest, DlogInstances);

// Row 0 is G as given, the last row 2^252·G (Ed25519) or 2^254·G, and the
// pinned rows between are PARI/GP's ellmul(G, 2^i).
TYPED_TEST(GeneratorTableTest, RowsAreTheDoublingsOfTheGenerator) {
  using F = typename TypeParam::Field;
  const auto table = fixture_table<TypeParam>();
  EXPECT_EQ(table.rows().size(), TypeParam::Params::ScalarBits);
  size_t pinned = 0;
  for (const auto& r : records("generator_tables.txt", "row")) {
    if (r[1] != TypeParam::kName) continue;
    const auto& row = table.row(std::stoul(r[2]));
    EXPECT_EQ(hex_of(row.x), r[3]) << "row " << r[2];
    EXPECT_EQ(hex_of(row.y), r[4]) << "row " << r[2];
    ++pinned;
  }
  EXPECT_EQ(pinned, 7u);

  // Every row, pinned or not, lies on the curve.
  const CurveCoefficients<F> curve = fixture_curve<F>(TypeParam::kName);
  for (size_t i = 0; i < table.rows().size(); ++i) {
    const auto& row = table.row(i);
    EXPECT_TRUE(row.y.square() == row.x.square() * row.x + curve.a * row.x + curve.b) << "row " << i;
  }
}

// Row 1 is the tangent double of row 0 for any pair with y != 0, on a curve
// or not, and whatever b is.
TYPED_TEST(GeneratorTableTest, DoublesPairsOffTheCurve) {
  using F = typename TypeParam::Field;
  for (const auto& r : records("generator_tables.txt", "dbl")) {
    if (r[1] != TypeParam::kName) continue;
    const CurveCoefficients<F> curve{element<F>(r[2]), F::from_u64(12345)};
    const auto table = GeneratorTable<F, typename TypeParam::Params>::new_(curve, element<F>(r[3]), element<F>(r[4]));
    EXPECT_EQ(hex_of(table.row(0).x), r[3]);
    EXPECT_EQ(hex_of(table.row(0).y), r[4]);
    EXPECT_EQ(hex_of(table.row(1).x), r[5]);
    EXPECT_EQ(hex_of(table.row(1).y), r[6]);
  }
}

// The short-Weierstrass form is only a change of coordinates: each row of
// the basepoint's table is the Wei25519 image of 2^i·B by Edwards addition.
TEST(GeneratorTableTest, Ed25519RowsFollowTheEdwardsGroupLaw) {
  using Adapter = DivisorCurveAdapter<EdwardsPoint>;
  const CurveCoefficients<FieldElement> curve{Adapter::a(), Adapter::b()};
  EdwardsPoint multiple = EdwardsPoint::generator();
  const auto g = Adapter::to_xy(multiple);
  ASSERT_EQ(g.is_some.unwrap_u8(), 1);
  const auto table = GeneratorTable<FieldElement, Ed25519DlogParameters>::new_(curve, g.value.x, g.value.y);
  for (size_t i = 0; i < Ed25519DlogParameters::ScalarBits; ++i) {
    const auto image = Adapter::to_xy(multiple);
    ASSERT_EQ(image.is_some.unwrap_u8(), 1);
    EXPECT_TRUE(table.row(i).x == image.value.x) << "row " << i;
    EXPECT_TRUE(table.row(i).y == image.value.y) << "row " << i;
    multiple = multiple + multiple;
  }
}

TEST(GeneratorTableDeathTest, PointOfOrderTwoAndRowsPastTheEndAreFatal) {
  // (A/3, 0) is Wei25519's point of order two: it has no tangent double.
  const CurveCoefficients<FieldElement> curve = fixture_curve<FieldElement>("ed25519");
  const FieldElement a_over_3 =
      element<FieldElement>("5124adaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa2a");
  ASSERT_TRUE(a_over_3.square() * a_over_3 + curve.a * a_over_3 + curve.b == FieldElement::ZERO);
  EXPECT_DEATH((GeneratorTable<FieldElement, Ed25519DlogParameters>::new_(curve, a_over_3, FieldElement::ZERO)),
               PanicText("generator_table.h", "assertion `left == right` failed\n  left: 0\n right: 1"));

  const auto table = fixture_table<SeleneDlog>();
  EXPECT_DEATH(table.row(255),
               PanicText("generator_table.h", "index out of bounds: the len is 255 but the index is 255"));
}

}  // namespace
}  // namespace fcmp::test
