// Divisors of point lists: the lines of the tree, the divisors of scalar
// multiplications on the three curves against an independent oracle
// (tests/vectors/gen_divisors.py solves the linear system of the unique
// normalised divisor), and the lists that have no divisor.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "crypto/divisors/ed25519.h"
#include "crypto/divisors/new_divisor.h"
#include "crypto/divisors/scalar_decomposition.h"
#include "crypto/ed25519/edwards_point.h"
#include "crypto/ed25519/scalar.h"
#include "crypto/helioselene/divisor_curves.h"
#include "crypto/divisors/scalar_mul_points.h"
#include "support/test_support.h"

namespace {

using fcmp::Choice;
using fcmp::CoordinateField;
using fcmp::DivisorCurveAdapter;
using fcmp::EdwardsPoint;
using fcmp::FieldElement;
using fcmp::HeliosPoint;
using fcmp::Poly;
using fcmp::Projective;
using fcmp::SecretVec;
using fcmp::SelenePoint;
using fcmp::SmallDivisor;
using fcmp::test::decode_hex;
using fcmp::test::scalar_mul_points;
using fcmp::test::encode_hex;

// The scalar v, through its canonical encoding.
template <typename S>
S small_scalar(uint64_t v) {
  fcmp::Repr r{};
  for (size_t i = 0; i < 8; ++i) r[i] = static_cast<uint8_t>(v >> (8 * i));
  return S::from_repr(r).value;
}

// k·G as a projective point.
template <typename P>
Projective<P> multiple(int64_t k) {
  const P g = P::generator();
  P m = g * small_scalar<typename P::Scalar>(static_cast<uint64_t>(k < 0 ? -k : k));
  if (k < 0) m = -m;
  return Projective<P>::from_point(m);
}

template <typename F>
F evaluate(std::span<const F> lowest_first_tail, const F& constant, const F& x) {
  F value = F::ZERO;
  for (size_t i = lowest_first_tail.size(); i-- > 0;) value = (value + lowest_first_tail[i]) * x;
  return value + constant;
}

// a(x) + y·b(x) of a divisor as new_divisor lays it out.
template <typename F>
F evaluate(const Poly<F>& poly, const fcmp::AffinePoint<F>& at) {
  const F a = evaluate<F>(poly.x_coefficients, poly.zero_coefficient, at.x);
  const F b = evaluate<F>(poly.yx_coefficients[0], poly.y_coefficients[0], at.x);
  return a + at.y * b;
}

TEST(FinishLineTest, OneTakesPrecedenceOverVertical) {
  using F = FieldElement;
  const F slope = F::from_u64(5), intercept = F::from_u64(7), v = F::from_u64(11);
  struct Case {
    uint8_t one, vertical;
    F x, zero, y;
  };
  const Case cases[] = {
      {1, 1, F::ZERO, F::ONE, F::ZERO},
      {1, 0, F::ZERO, F::ONE, F::ZERO},
      {0, 1, F::ONE, -v, F::ZERO},
      {0, 0, -slope, -intercept, F::ONE},
  };
  for (const Case& c : cases) {
    const SmallDivisor<F> line =
        fcmp::finish_line(slope, intercept, Choice::from_bit(c.one), Choice::from_bit(c.vertical), v);
    EXPECT_TRUE(line.x_coefficient == c.x) << int(c.one) << int(c.vertical);
    EXPECT_TRUE(line.zero_coefficient == c.zero) << int(c.one) << int(c.vertical);
    EXPECT_TRUE(line.y_coefficient == c.y) << int(c.one) << int(c.vertical);
  }
}

// The oracle's records of one curve, by kind and case.
struct OracleCase {
  std::string scalar;
  std::vector<std::string> digits;
  std::map<size_t, std::pair<std::string, std::string>> points;
  std::string zero, y;
  std::map<size_t, std::string> x, yx;
};

std::map<std::string, OracleCase> oracle_cases(const std::string& curve) {
  std::map<std::string, OracleCase> cases;
  for (const std::vector<std::string>& r : fcmp::test::read_fixture("divisors.txt")) {
    if (r.size() < 4 || r[1] != curve) continue;
    OracleCase& c = cases[r[2]];
    const std::string& kind = r[0];
    if (kind == "scalar") c.scalar = r[3];
    if (kind == "digits") c.digits.assign(r.begin() + 3, r.end());
    if (kind == "point") c.points[std::stoul(r[3])] = {r[4], r[5]};
    if (kind == "zero") c.zero = r[3];
    if (kind == "y") c.y = r[3];
    if (kind == "x") c.x[std::stoul(r[3])] = r[4];
    if (kind == "yx") c.yx[std::stoul(r[3])] = r[4];
  }
  return cases;
}

struct Ed25519 {
  using Point = EdwardsPoint;
  static constexpr const char* kName = "ed25519";
};
struct Helios {
  using Point = HeliosPoint;
  static constexpr const char* kName = "helios";
};
struct Selene {
  using Point = SelenePoint;
  static constexpr const char* kName = "selene";
};

template <typename Curve>
class NewDivisorTest : public ::testing::Test {};
using Curves = ::testing::Types<Ed25519, Helios, Selene>;
TYPED_TEST_SUITE(NewDivisorTest, Curves);

// For each oracle scalar: the digits, the point list (where the oracle
// lists it) and every normalised coefficient agree byte for byte; the
// lengths are those of the discrete-logarithm witness.
TYPED_TEST(NewDivisorTest, ScalarMultiplicationDivisorsMatchTheOracle) {
  using P = typename TypeParam::Point;
  using S = typename P::Scalar;
  using F = CoordinateField<P>;
  constexpr size_t kPoints = DivisorCurveAdapter<P>::DIVISOR_POINTS;

  const std::map<std::string, OracleCase> cases = oracle_cases(TypeParam::kName);
  ASSERT_GE(cases.size(), 2u);
  for (const auto& [name, c] : cases) {
    SCOPED_TRACE(std::string(TypeParam::kName) + " case " + name);
    const std::optional<fcmp::ScalarDecomposition<S>> decomposition =
        fcmp::ScalarDecomposition<S>::new_(decode_hex<S>(c.scalar));
    ASSERT_TRUE(decomposition.has_value());
    ASSERT_EQ(c.digits.size(), decomposition->digits().size());
    for (size_t k = 0; k < c.digits.size(); ++k) ASSERT_EQ(std::to_string(decomposition->digits()[k]), c.digits[k]) << k;

    const SecretVec<Projective<P>> points = scalar_mul_points(P::generator(), *decomposition);
    ASSERT_EQ(points.size(), kPoints);
    if (!c.points.empty()) {
      ASSERT_EQ(c.points.size(), kPoints);
      const auto affine = Projective<P>::batch_to_xy(std::span<const Projective<P>>(points));
      for (size_t i = 0; i < kPoints; ++i) {
        EXPECT_EQ(encode_hex(affine[i].x), c.points.at(i).first) << i;
        EXPECT_EQ(encode_hex(affine[i].y), c.points.at(i).second) << i;
      }
    }

    std::optional<Poly<F>> divisor = fcmp::new_divisor<P>(std::span<const Projective<P>>(points),
                                                          DivisorCurveAdapter<P>::interpolator_for_scalar_mul());
    ASSERT_TRUE(divisor.has_value());
    const Poly<F> poly = std::move(*divisor).normalize_x_coefficient();

    ASSERT_EQ(poly.x_coefficients.size(), kPoints / 2);
    ASSERT_EQ(poly.y_coefficients.size(), 1u);
    ASSERT_EQ(poly.yx_coefficients.size(), 1u);
    ASSERT_EQ(poly.yx_coefficients[0].size(), kPoints / 2 - 2);
    ASSERT_EQ(c.x.size(), kPoints / 2);
    ASSERT_EQ(c.yx.size(), kPoints / 2 - 2);
    EXPECT_EQ(encode_hex(poly.zero_coefficient), c.zero);
    EXPECT_EQ(encode_hex(poly.y_coefficients[0]), c.y);
    for (size_t i = 1; i <= poly.x_coefficients.size(); ++i) EXPECT_EQ(encode_hex(poly.x_coefficients[i - 1]), c.x.at(i)) << i;
    for (size_t i = 1; i <= poly.yx_coefficients[0].size(); ++i)
      EXPECT_EQ(encode_hex(poly.yx_coefficients[0][i - 1]), c.yx.at(i)) << i;
  }
}

// One construction fits the scratch arena new_divisor reserves for it, so
// none of its lists goes to the heap.
TYPED_TEST(NewDivisorTest, ConstructionFitsItsScratchArena) {
  using P = typename TypeParam::Point;
  using F = CoordinateField<P>;
  constexpr size_t kPoints = DivisorCurveAdapter<P>::DIVISOR_POINTS;
  const auto& basis = DivisorCurveAdapter<P>::interpolator_for_scalar_mul();
  fcmp::test::DeterministicRandom rng(11);
  const auto decomposition = fcmp::ScalarDecomposition<typename P::Scalar>::new_(P::Scalar::random(rng));
  const SecretVec<Projective<P>> points = scalar_mul_points(P::generator(), *decomposition);
  Poly<F> poly;
  poly.x_coefficients.resize(kPoints / 2);
  poly.y_coefficients.resize(1);
  poly.yx_coefficients.emplace_back(kPoints / 2 - 2);
  fcmp::ScratchArena arena(fcmp::divisor_detail::scratch_bytes<P>(basis.size()));
  {
    const fcmp::ScratchScope scope(arena);
    ASSERT_TRUE(fcmp::divisor_detail::build_divisor<P>(std::span<const Projective<P>>(points), basis, poly));
  }
  EXPECT_EQ(arena.overflows(), 0u);
  EXPECT_LT(arena.used(), size_t{500} * 1024);
  EXPECT_TRUE(poly.x_coefficients == fcmp::new_divisor<P>(std::span<const Projective<P>>(points), basis)->x_coefficients);
}

// Lists with no divisor: the wrong length, a sum other than the identity,
// and an identity among points that still sum to the identity.
TYPED_TEST(NewDivisorTest, ListsWithoutADivisorGiveNone) {
  using P = typename TypeParam::Point;
  using S = typename P::Scalar;
  using Pt = Projective<P>;
  const auto& basis = DivisorCurveAdapter<P>::interpolator_for_scalar_mul();
  const auto decomposition = fcmp::ScalarDecomposition<S>::new_(small_scalar<S>(1000003));
  ASSERT_TRUE(decomposition.has_value());
  const SecretVec<Pt> valid = scalar_mul_points(P::generator(), *decomposition);
  ASSERT_TRUE(fcmp::new_divisor<P>(std::span<const Pt>(valid), basis).has_value());

  EXPECT_FALSE(fcmp::new_divisor<P>(std::span<const Pt>(valid).first(valid.size() - 1), basis).has_value());
  std::vector<Pt> longer(valid.begin(), valid.end());
  longer.push_back(Pt::identity());
  EXPECT_FALSE(fcmp::new_divisor<P>(std::span<const Pt>(longer), basis).has_value());
  EXPECT_FALSE(fcmp::new_divisor<P>(std::span<const Pt>(), basis).has_value());

  std::vector<Pt> off_by_one(valid.begin(), valid.end());
  off_by_one[0] = off_by_one[0] + multiple<P>(1);
  EXPECT_FALSE(fcmp::new_divisor<P>(std::span<const Pt>(off_by_one), basis).has_value());

  for (const size_t slot : {size_t{0}, size_t{7}, valid.size() - 1}) {
    // The identity at `slot`, its point moved into a neighbour: the sum is
    // unchanged.
    std::vector<Pt> with_identity(valid.begin(), valid.end());
    const size_t neighbour = slot == 0 ? 1 : slot - 1;
    with_identity[neighbour] = with_identity[neighbour] + with_identity[slot];
    with_identity[slot] = Pt::identity();
    EXPECT_FALSE(fcmp::new_divisor<P>(std::span<const Pt>(with_identity), basis).has_value()) << slot;
  }
}

// Pairs of opposite points: every first-level line is vertical, every sum
// the identity, and every higher line the constant 1, so the divisor is
// a(x) = prod (x - x_k) with b = 0.
TYPED_TEST(NewDivisorTest, OppositePairsGiveAProductOfVerticalLines) {
  using P = typename TypeParam::Point;
  using F = CoordinateField<P>;
  using Pt = Projective<P>;
  constexpr size_t kPoints = DivisorCurveAdapter<P>::DIVISOR_POINTS;
  std::vector<Pt> points;
  for (size_t k = 0; k < kPoints / 2; ++k) {
    points.push_back(multiple<P>(static_cast<int64_t>(k) + 2));
    points.push_back(multiple<P>(-static_cast<int64_t>(k) - 2));
  }
  std::optional<Poly<F>> divisor =
      fcmp::new_divisor<P>(std::span<const Pt>(points), DivisorCurveAdapter<P>::interpolator_for_scalar_mul());
  ASSERT_TRUE(divisor.has_value());
  EXPECT_TRUE(divisor->y_coefficients[0].is_zero().unwrap_u8());
  for (const F& c : divisor->yx_coefficients[0]) EXPECT_TRUE(c.is_zero().unwrap_u8());
  EXPECT_TRUE(divisor->x_coefficients.back() == F::ONE);  // monic of degree N/2

  const auto affine = Pt::batch_to_xy(std::span<const Pt>(points));
  for (size_t i = 0; i < kPoints; ++i) EXPECT_TRUE(evaluate(*divisor, affine[i]).is_zero().unwrap_u8()) << i;
}

// Partial sums of the tree with their x on the interpolation domain, where
// pointwise division loses the divisor's value. Helios's generator has
// x = 1: in (3G, -2G, 253 copies of G, -254G) the first pair sums to G, and
// the lost values are recovered (the list holds G but not -G, so they are
// not both zero). The normalised divisor depends only on the
// points, so it equals that of the same points in another order. A second
// partial sum at another domain point x = c gives none.
TEST(NewDivisorDomainSumTest, OneLostValueIsRecoveredTwoGiveNone) {
  using P = HeliosPoint;
  using F = CoordinateField<P>;
  using Pt = Projective<P>;
  constexpr int64_t kPoints = DivisorCurveAdapter<P>::DIVISOR_POINTS;
  const auto& basis = DivisorCurveAdapter<P>::interpolator_for_scalar_mul();
  const Pt g = multiple<P>(1);
  auto normalised = [&](const std::vector<Pt>& points) {
    std::optional<Poly<F>> divisor = fcmp::new_divisor<P>(std::span<const Pt>(points), basis);
    EXPECT_TRUE(divisor.has_value());
    return divisor ? std::move(*divisor).normalize_x_coefficient() : Poly<F>();
  };

  std::vector<Pt> through_generator = {multiple<P>(3), multiple<P>(-2)};
  through_generator.insert(through_generator.end(), kPoints - 3, g);
  through_generator.push_back(multiple<P>(-(kPoints - 2)));
  std::vector<Pt> reordered = {multiple<P>(3)};
  reordered.insert(reordered.end(), kPoints - 3, g);
  reordered.push_back(multiple<P>(-2));
  reordered.push_back(multiple<P>(-(kPoints - 2)));

  const Poly<F> recovered = normalised(through_generator);
  const Poly<F> direct = normalised(reordered);
  ASSERT_EQ(recovered.x_coefficients.size(), direct.x_coefficients.size());
  ASSERT_EQ(recovered.yx_coefficients.size(), 1u);
  for (size_t i = 0; i < direct.x_coefficients.size(); ++i)
    EXPECT_EQ(encode_hex(recovered.x_coefficients[i]), encode_hex(direct.x_coefficients[i])) << i;
  for (size_t i = 0; i < direct.yx_coefficients[0].size(); ++i)
    EXPECT_EQ(encode_hex(recovered.yx_coefficients[0][i]), encode_hex(direct.yx_coefficients[0][i])) << i;
  EXPECT_EQ(encode_hex(recovered.y_coefficients[0]), encode_hex(direct.y_coefficients[0]));
  EXPECT_EQ(encode_hex(recovered.zero_coefficient), encode_hex(direct.zero_coefficient));

  // The smallest c > 1 with a point (c, y) on the curve.
  std::optional<Pt> q;
  for (uint64_t c = 2; !q; ++c) {
    const F x = F::from_u64(c);
    const fcmp::CtOption<F> y = (x.square() * x + DivisorCurveAdapter<P>::a() * x + DivisorCurveAdapter<P>::b()).sqrt();
    if (y.is_some.unwrap_u8()) q = Pt::from_affine({x, y.value});
  }
  // (2G, -G) sums to G and (Q + G, -G) to Q; 251 copies of G and
  // -(252G + Q) close the sum.
  std::vector<Pt> two_lost = {multiple<P>(2), multiple<P>(-1), *q + g, multiple<P>(-1)};
  two_lost.insert(two_lost.end(), kPoints - 5, g);
  two_lost.push_back(fcmp::divisor_detail::negate(multiple<P>(kPoints - 4) + *q));
  EXPECT_FALSE(fcmp::new_divisor<P>(std::span<const Pt>(two_lost), basis).has_value());
}

}  // namespace
