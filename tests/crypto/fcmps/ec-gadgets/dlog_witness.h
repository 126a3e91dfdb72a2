// Honest witnesses of the discrete-log gadget: a scalar's digits, the point
// list of its multiplication as the blinds form it, and that list's
// normalised divisor, laid out in the order a ClaimedPoint names them.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "crypto/divisors/divisor_curve.h"
#include "crypto/divisors/new_divisor.h"
#include "crypto/divisors/poly.h"
#include "crypto/divisors/projective.h"
#include "crypto/divisors/scalar_decomposition.h"
#include "crypto/divisors/scalar_mul_points.h"
#include "crypto/fcmps/ec-gadgets/curve_gadgets.h"
#include "crypto/fcmps/ec-gadgets/dlog.h"
#include "crypto/fcmps/ec-gadgets/generator_table.h"
#include "crypto/generalized-bulletproofs/lincomb.h"
#include "platform/choice.h"
#include "platform/memory.h"

namespace fcmp::test {

// The curve of P's short-Weierstrass form and the table of P's generator.
template <typename P, typename Parameters>
struct DlogSetup {
  using F = CoordinateField<P>;
  CurveCoefficients<F> curve{DivisorCurveAdapter<P>::a(), DivisorCurveAdapter<P>::b()};
  GeneratorTable<F, Parameters> table = make_table(curve);

  static GeneratorTable<F, Parameters> make_table(const CurveCoefficients<F>& curve) {
    const auto g = DivisorCurveAdapter<P>::to_xy(P::generator());
    EXPECT_EQ(g.is_some.unwrap_u8(), 1);
    return GeneratorTable<F, Parameters>::new_(curve, g.value.x, g.value.y);
  }
};

// The values of one ClaimedPoint, in its order: x, y, the digits, then the
// divisor's y coefficient, its y·x coefficients, its coefficients of x^2
// upwards and its constant.
template <typename F, typename Parameters>
struct DlogWitness {
  F x;
  F y;
  std::vector<F> digits;
  std::vector<F> divisor;
  // The divisor as new_divisor built and normalised it.
  Poly<F> poly;

  std::vector<F> values() const {
    std::vector<F> out = {x, y};
    out.insert(out.end(), digits.begin(), digits.end());
    out.insert(out.end(), divisor.begin(), divisor.end());
    return out;
  }
};

// The witness that s·G is the sum of its digits' rows: claimed point s·G,
// the digits of s and the normalised divisor of -(s·G) and the rows, each
// row as often as its digit. Lists shorter than the parameter set's are
// zero-padded.
template <typename P, typename Parameters>
DlogWitness<CoordinateField<P>, Parameters> honest_witness(const typename P::Scalar& s) {
  using F = CoordinateField<P>;
  using Pt = Projective<P>;
  constexpr size_t kBits = Parameters::ScalarBits;
  DlogWitness<F, Parameters> witness;

  const std::optional<ScalarDecomposition<typename P::Scalar>> decomposition =
      ScalarDecomposition<typename P::Scalar>::new_(s);
  EXPECT_TRUE(decomposition.has_value());
  EXPECT_EQ(decomposition->digits().size(), kBits);
  for (const uint64_t d : decomposition->digits()) witness.digits.push_back(F::from_u64(d));

  const auto claimed = DivisorCurveAdapter<P>::to_xy(P::generator() * s);
  EXPECT_EQ(claimed.is_some.unwrap_u8(), 1);
  witness.x = claimed.value.x;
  witness.y = claimed.value.y;

  const SecretVec<Pt> points = scalar_mul_points(P::generator(), *decomposition);
  std::optional<Poly<F>> divisor =
      new_divisor<P>(std::span<const Pt>(points), DivisorCurveAdapter<P>::interpolator_for_scalar_mul());
  EXPECT_TRUE(divisor.has_value());
  witness.poly = std::move(*divisor).normalize_x_coefficient();
  const Poly<F>& poly = witness.poly;
  EXPECT_TRUE(poly.x_coefficients[0] == F::ONE);

  const auto padded = [](std::span<const F> list, size_t from, size_t length) {
    std::vector<F> out(length, F::ZERO);
    for (size_t i = from; i < list.size() && i - from < length; ++i) out[i - from] = list[i];
    return out;
  };
  witness.divisor.push_back(poly.y_coefficients.at(0));
  for (const F& c : padded(poly.yx_coefficients.at(0), 0, Parameters::YxCoefficients)) witness.divisor.push_back(c);
  for (const F& c : padded(poly.x_coefficients, 1, Parameters::XCoefficientsMinusOne)) witness.divisor.push_back(c);
  witness.divisor.push_back(poly.zero_coefficient);
  EXPECT_EQ(witness.divisor.size(), kBits);
  return witness;
}

// The ClaimedPoint whose variables are positions first .. first + 1 +
// 2·ScalarBits of vector commitment `commitment`, in the order of
// DlogWitness::values.
template <typename Parameters>
ClaimedPoint<Parameters> committed_claimed_point(size_t commitment, size_t first) {
  size_t next = first;
  const auto take = [&] { return Variable::CG(commitment, next++); };
  ClaimedPoint<Parameters> claimed;
  claimed.x = take();
  claimed.y = take();
  for (Variable& v : claimed.dlog) v = take();
  claimed.divisor.y = take();
  for (Variable& v : claimed.divisor.yx) v = take();
  for (Variable& v : claimed.divisor.x_from_power_of_2) v = take();
  claimed.divisor.zero = take();
  return claimed;
}

}  // namespace fcmp::test
