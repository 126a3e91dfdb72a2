// Divisors in evaluation form: degree bookkeeping, the pointwise product with
// y^2 reduced by the curve polynomial, the division by vertical lines (now
// or deferred to the end of a merge tree) and the fatal checks.
//
// Expected values are small closed-form polynomials evaluated with integer
// arithmetic in the test, on a domain of a few points.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "crypto/divisors/evaluated_divisor.h"
#include "crypto/ed25519/field_element.h"
#include "crypto/ed25519/panic_text.h"
#include "crypto/helioselene/field.h"

namespace {

using fcmp::Choice;
using fcmp::Denominators;
using fcmp::Divisor;
using fcmp::FieldElement;
using fcmp::HelioseleneField;
using fcmp::SmallDivisor;
using fcmp::test::PanicText;

constexpr size_t kDomain = 6;

template <typename F>
F fe(int64_t v) {
  return v >= 0 ? F::from_u64(static_cast<uint64_t>(v)) : -F::from_u64(static_cast<uint64_t>(-v));
}

template <typename F>
SmallDivisor<F> line(int64_t x_coefficient, int64_t zero_coefficient, int64_t y_coefficient) {
  return {fe<F>(x_coefficient), fe<F>(zero_coefficient), fe<F>(y_coefficient)};
}

template <typename F>
Denominators<F> verticals(int64_t x1, bool present1, int64_t x2, bool present2) {
  return {{{{fe<F>(x1), Choice::from_bit(present1)}, {fe<F>(x2), Choice::from_bit(present2)}}}};
}

template <typename F>
Denominators<F> no_verticals() {
  return verticals<F>(3, false, 5, false);
}

// The curve polynomial x^3 + 2x + 3 on the domain.
template <typename F>
std::vector<F> modulus() {
  const fcmp::EvaluatedPoly<F> m = Divisor<F>::compute_modulus(fe<F>(2), fe<F>(3), kDomain);
  return std::vector<F>(m.evaluations.begin(), m.evaluations.end());
}

int64_t curve_at(int64_t i) { return i * i * i + 2 * i + 3; }

// Values of a divisor's a and b against closed forms in the domain point.
template <typename F, typename A, typename B>
void expect_values(const Divisor<F>& d, A expected_a, B expected_b) {
  ASSERT_EQ(d.a.evaluations.size(), kDomain);
  ASSERT_EQ(d.b.evaluations.size(), kDomain);
  for (int64_t i = 0; i < static_cast<int64_t>(kDomain); ++i) {
    EXPECT_TRUE(d.a.evaluations[i] == fe<F>(expected_a(i))) << "a at " << i;
    EXPECT_TRUE(d.b.evaluations[i] == fe<F>(expected_b(i))) << "b at " << i;
  }
}

template <typename F>
class EvaluatedDivisorTest : public ::testing::Test {};
using Fields = ::testing::Types<FieldElement, HelioseleneField>;
TYPED_TEST_SUITE(EvaluatedDivisorTest, Fields);

TYPED_TEST(EvaluatedDivisorTest, ModulusAndLinesOnTheDomain) {
  using F = TypeParam;
  const fcmp::EvaluatedPoly<F> m = Divisor<F>::compute_modulus(fe<F>(2), fe<F>(3), kDomain);
  EXPECT_EQ(m.degree, 3u);
  for (size_t i = 0; i < kDomain; ++i) EXPECT_TRUE(m.evaluations[i] == fe<F>(curve_at(i))) << i;

  const Divisor<F> d = Divisor<F>::from_small(line<F>(3, -5, 7), kDomain);
  EXPECT_EQ(d.a.degree, 1u);
  EXPECT_EQ(d.b.degree, 0u);
  expect_values(d, [](int64_t i) { return 3 * i - 5; }, [](int64_t) { return 7; });

  const Divisor<F> empty = Divisor<F>::from_small(line<F>(3, -5, 7), 0);
  EXPECT_TRUE(empty.a.evaluations.empty());
  EXPECT_TRUE(empty.b.evaluations.empty());
  EXPECT_EQ(empty.a.degree, 1u);
  EXPECT_EQ(empty.b.degree, 0u);
}

// Products whose reduced results are known polynomials: y^2 becomes the
// curve polynomial, y^3 becomes y times it, and division by vertical lines
// at x values off the domain is exact.
TYPED_TEST(EvaluatedDivisorTest, MergeReducesYSquaredAndDividesExactly) {
  using F = TypeParam;
  const std::vector<F> m = modulus<F>();
  const std::span<const F> ms(m);
  const auto make = [](SmallDivisor<F> l) { return Divisor<F>::from_small(l, kDomain); };

  // y · y · 1 = x^3 + 2x + 3.
  Divisor<F> y_squared = make(line<F>(0, 0, 1)).merge(make(line<F>(0, 0, 1)), line<F>(0, 1, 0), no_verticals<F>(), ms);
  expect_values(y_squared, curve_at, [](int64_t) { return 0; });

  // y · y · y = y·(x^3 + 2x + 3).
  Divisor<F> y_cubed = make(line<F>(0, 0, 1)).merge(make(line<F>(0, 0, 1)), line<F>(0, 0, 1), no_verticals<F>(), ms);
  expect_values(y_cubed, [](int64_t) { return 0; }, curve_at);

  // (x - 7)(x - 9)(y - 11) / ((x - 7)(x - 9)) = y - 11.
  Divisor<F> quotient =
      make(line<F>(1, -7, 0)).merge(make(line<F>(1, -9, 0)), line<F>(0, -11, 1), verticals<F>(7, true, 9, true), ms);
  expect_values(quotient, [](int64_t) { return -11; }, [](int64_t) { return 1; });

  // (x + 1 + y)(2x + y)(x - 1 + 2y): every cross term and both reductions.
  Divisor<F> mixed =
      make(line<F>(1, 1, 1)).merge(make(line<F>(2, 0, 1)), line<F>(1, -1, 2), no_verticals<F>(), ms);
  expect_values(
      mixed,
      [](int64_t x) {
        const int64_t a1 = x + 1, a2 = 2 * x, l = x - 1, m = curve_at(x);
        // (a1 + y)(a2 + y) = a1·a2 + m + y(a1 + a2); times (l + 2y).
        const int64_t pa = a1 * a2 + m, pb = a1 + a2;
        return pa * l + 2 * pb * m;
      },
      [](int64_t x) {
        const int64_t a1 = x + 1, a2 = 2 * x, l = x - 1;
        const int64_t pa = a1 * a2 + curve_at(x), pb = a1 + a2;
        return 2 * pa + pb * l;
      });
}

// A present vertical line through a domain point has a zero denominator
// there: both values at that point become zero and every other point is
// divided normally. Absent lines leave the product untouched whatever their
// x, while the degree bounds still drop by 2.
TYPED_TEST(EvaluatedDivisorTest, DenominatorsAtDomainPointsAndAbsentOnes) {
  using F = TypeParam;
  const std::vector<F> m = modulus<F>();
  const std::span<const F> ms(m);
  const auto make = [](SmallDivisor<F> l) { return Divisor<F>::from_small(l, kDomain); };

  // (x - 2)(x - 4)(y - 11) / (x - 2): a = -11(x - 4), b = x - 4, zero at 2.
  Divisor<F> through = make(line<F>(1, -2, 0)).merge(make(line<F>(1, -4, 0)), line<F>(0, -11, 1),
                                                     verticals<F>(2, true, 4, false), ms);
  expect_values(
      through, [](int64_t x) { return x == 2 ? 0 : -11 * (x - 4); }, [](int64_t x) { return x == 2 ? 0 : x - 4; });

  Divisor<F> merged =
      make(line<F>(5, 1, 3)).merge(make(line<F>(-2, 7, 4)), line<F>(9, -3, 1), verticals<F>(1, false, 2, false), ms);
  Divisor<F> product = make(line<F>(5, 1, 3)).product_with_line(make(line<F>(-2, 7, 4)), line<F>(9, -3, 1), ms);
  for (size_t i = 0; i < kDomain; ++i) {
    EXPECT_TRUE(merged.a.evaluations[i] == product.a.evaluations[i]) << i;
    EXPECT_TRUE(merged.b.evaluations[i] == product.b.evaluations[i]) << i;
  }
  EXPECT_EQ(merged.a.degree + 2, product.a.degree);
  EXPECT_EQ(merged.b.degree + 2, product.b.degree);
}

// The product of two lines formed directly equals the product of their line
// divisors, and a line times a divisor equals the Karatsuba product, for y
// coefficients that are bits (the shortcut) and for others.
TYPED_TEST(EvaluatedDivisorTest, LineShortcutsMatchTheGeneralProducts) {
  using F = TypeParam;
  const std::vector<F> m = modulus<F>();
  const std::span<const F> ms(m);
  const auto make = [](SmallDivisor<F> l) { return Divisor<F>::from_small(l, kDomain); };
  const SmallDivisor<F> lines[] = {line<F>(3, -5, 0), line<F>(-7, 2, 1), line<F>(4, 9, 2), line<F>(1, 1, -1)};
  for (const SmallDivisor<F>& first : lines) {
    for (const SmallDivisor<F>& second : lines) {
      const Divisor<F> direct = Divisor<F>::from_line_product(first, second, ms);
      const Divisor<F> general = make(first).product(make(second), ms);
      // A line divisor times `second` as a line: (first)·(second) again.
      const Divisor<F> times = make(first).times_line(second, ms);
      ASSERT_EQ(direct.a.evaluations.size(), kDomain);
      for (size_t i = 0; i < kDomain; ++i) {
        EXPECT_TRUE(direct.a.evaluations[i] == general.a.evaluations[i]) << i;
        EXPECT_TRUE(direct.b.evaluations[i] == general.b.evaluations[i]) << i;
        EXPECT_TRUE(times.a.evaluations[i] == general.a.evaluations[i]) << i;
        EXPECT_TRUE(times.b.evaluations[i] == general.b.evaluations[i]) << i;
      }
      EXPECT_EQ(direct.a.degree, general.a.degree);
      EXPECT_EQ(direct.b.degree, general.b.degree);
    }
  }
}

// Deferring every division of a merge tree into running products and
// dividing once at the end gives the values and degrees of dividing at each
// merge, also when a vertical line passes through a domain point.
TYPED_TEST(EvaluatedDivisorTest, DeferredDivisionMatchesDividingAtEveryMerge) {
  using F = TypeParam;
  const std::vector<F> m = modulus<F>();
  const std::span<const F> ms(m);
  const auto make = [](SmallDivisor<F> l) { return Divisor<F>::from_small(l, kDomain); };
  const SmallDivisor<F> lines[4] = {line<F>(5, 1, 1), line<F>(-2, 7, 1), line<F>(1, -3, 1), line<F>(4, 4, 0)};
  const SmallDivisor<F> joins[3] = {line<F>(9, -3, 1), line<F>(-1, 2, 1), line<F>(1, -8, 0)};

  for (const int64_t shared_x : {100, 3}) {
    const Denominators<F> dens[3] = {verticals<F>(-5, true, 17, true), verticals<F>(shared_x, true, 8, false),
                                     verticals<F>(40, true, 41, true)};
    Divisor<F> left = make(lines[0]).merge(make(lines[1]), joins[0], dens[0], ms);
    Divisor<F> right = make(lines[2]).merge(make(lines[3]), joins[1], dens[1], ms);
    Divisor<F> eager = std::move(left).merge(std::move(right), joins[2], dens[2], ms);

    std::vector<F> pending(kDomain, F::ONE);
    const std::span<F> ps(pending);
    Divisor<F> dl = make(lines[0]).product_with_line(make(lines[1]), joins[0], ms).defer_division(dens[0], ps);
    Divisor<F> dr = make(lines[2]).product_with_line(make(lines[3]), joins[1], ms).defer_division(dens[1], ps);
    Divisor<F> deferred =
        std::move(dl).product_with_line(std::move(dr), joins[2], ms).defer_division(dens[2], ps);
    deferred.divide_pointwise(ps);

    EXPECT_EQ(pending[3].is_zero().unwrap_u8(), shared_x == 3 ? 1 : 0);
    EXPECT_EQ(deferred.a.degree, eager.a.degree);
    EXPECT_EQ(deferred.b.degree, eager.b.degree);
    for (size_t i = 0; i < kDomain; ++i) {
      EXPECT_TRUE(deferred.a.evaluations[i] == eager.a.evaluations[i]) << shared_x << " a at " << i;
      EXPECT_TRUE(deferred.b.evaluations[i] == eager.b.evaluations[i]) << shared_x << " b at " << i;
    }
  }
}

// A polynomial of degree n - 2 on n points, with the value at one point
// (any of them) replaced by garbage and flagged: the value is restored, and
// no other changes. With no flag nothing changes.
TYPED_TEST(EvaluatedDivisorTest, OneMissingValueIsRestored) {
  using F = TypeParam;
  // 3x^4 - 7x^3 + x - 12 on the domain 0..5.
  const auto f = [](int64_t x) { return 3 * x * x * x * x - 7 * x * x * x + x - 12; };
  const fcmp::MissingValueRecovery<F> recovery(kDomain);
  for (size_t flagged = 0; flagged <= kDomain; ++flagged) {  // kDomain: no flag
    std::vector<F> values;
    std::vector<Choice> missing;
    for (size_t i = 0; i < kDomain; ++i) {
      values.push_back(i == flagged ? fe<F>(987654321) : fe<F>(f(static_cast<int64_t>(i))));
      missing.push_back(Choice::from_bit(i == flagged));
    }
    recovery.restore(std::span<F>(values), std::span<const Choice>(missing));
    for (size_t i = 0; i < kDomain; ++i) EXPECT_TRUE(values[i] == fe<F>(f(static_cast<int64_t>(i)))) << flagged << " " << i;
  }
}

// Degree bounds after the product with the line (Ea, Eb) and after the
// division (Ea - 2, Eb - 2). Self holds no values, so no arithmetic runs and
// other's values are never read.
TEST(DivisorDegreeTest, Bookkeeping) {
  using F = FieldElement;
  struct Case {
    uint32_t a1, b1, a2, b2;
    uint32_t line_a, line_b;
    uint32_t merged_a, merged_b;
  };
  const Case cases[] = {
      {1, 0, 1, 0, 4, 3, 2, 1},  // two lines: product (3, 1)
      {2, 1, 2, 1, 6, 5, 4, 3},  // two merged pairs: product (5, 3)
      {3, 0, 1, 2, 8, 6, 6, 4},  // product (5, 5): Db + 3 decides Ea
      {0, 5, 0, 0, 9, 8, 7, 6},  // product (8, 5): B1 + B2 + 3 decides Da
  };
  const std::vector<F> m = modulus<F>();
  for (const Case& c : cases) {
    const auto make = [&](uint32_t da, uint32_t db, size_t count) {
      Divisor<F> d = Divisor<F>::from_small(line<F>(1, 2, 3), count);
      d.a.degree = da;
      d.b.degree = db;
      return d;
    };
    const Divisor<F> product =
        make(c.a1, c.b1, 0).product_with_line(make(c.a2, c.b2, kDomain), line<F>(1, 1, 1), std::span<const F>(m));
    EXPECT_EQ(product.a.degree, c.line_a) << c.a1 << c.b1 << c.a2 << c.b2;
    EXPECT_EQ(product.b.degree, c.line_b) << c.a1 << c.b1 << c.a2 << c.b2;

    const Divisor<F> merged = make(c.a1, c.b1, 0).merge(make(c.a2, c.b2, kDomain), line<F>(1, 1, 1),
                                                        verticals<F>(1, true, 2, true), std::span<const F>(m));
    EXPECT_EQ(merged.a.degree, c.merged_a);
    EXPECT_EQ(merged.b.degree, c.merged_b);
    EXPECT_TRUE(merged.a.evaluations.empty());
    EXPECT_TRUE(merged.b.evaluations.empty());
  }
}

TEST(DivisorDeathTest, DegreeOverflowIsFatal) {
  using F = FieldElement;
  constexpr uint32_t kMax = UINT32_MAX;
  struct Case {
    uint32_t a1, b1, a2, b2;
    const char* what;
  };
  const Case cases[] = {
      {kMax, 0, 1, 0, "A1 + A2"},
      {0, kMax - 2, 0, 0, "B1 + 3"},
      {0, kMax - 3, 0, 1, "B1 + 3 + B2"},
      {kMax, 0, 0, 1, "A1 + B2"},
      {0, 1, kMax, 0, "B1 + A2"},
      {kMax - 1, 0, 1, 0, "Da + 1"},
      {kMax - 2, 0, 0, 0, "Db + 3"},
  };
  const std::vector<F> m = modulus<F>();
  for (const Case& c : cases) {
    auto merge = [&] {
      Divisor<F> self = Divisor<F>::from_small(line<F>(1, 2, 3), kDomain);
      Divisor<F> other = Divisor<F>::from_small(line<F>(1, 2, 3), kDomain);
      self.a.degree = c.a1;
      self.b.degree = c.b1;
      other.a.degree = c.a2;
      other.b.degree = c.b2;
      std::move(self).merge(std::move(other), line<F>(1, 1, 1), no_verticals<F>(), std::span<const F>(m));
    };
    EXPECT_DEATH(merge(), PanicText("evaluated_divisor.h", "attempt to add with overflow")) << c.what;
  }
}

// Every list read alongside self.a must be as long; the first index one
// lacks is reported.
TEST(DivisorDeathTest, ShortListsAreIndexErrors) {
  using F = FieldElement;
  const std::vector<F> m = modulus<F>();
  auto merge = [&](size_t modulus_len, size_t self_b, size_t other_a, size_t other_b) {
    Divisor<F> self = Divisor<F>::from_small(line<F>(1, 2, 3), kDomain);
    Divisor<F> other = Divisor<F>::from_small(line<F>(1, 2, 3), kDomain);
    self.b.evaluations.resize(self_b);
    other.a.evaluations.resize(other_a);
    other.b.evaluations.resize(other_b);
    std::move(self).merge(std::move(other), line<F>(1, 1, 1), no_verticals<F>(),
                          std::span<const F>(m).first(modulus_len));
  };
  EXPECT_DEATH(merge(2, 6, 6, 6), PanicText("evaluated_divisor.h", "index out of bounds: the len is 2 but the index is 2"));
  EXPECT_DEATH(merge(6, 5, 6, 6), PanicText("evaluated_divisor.h", "index out of bounds: the len is 5 but the index is 5"));
  EXPECT_DEATH(merge(6, 6, 0, 6), PanicText("evaluated_divisor.h", "index out of bounds: the len is 0 but the index is 0"));
  EXPECT_DEATH(merge(6, 6, 6, 4), PanicText("evaluated_divisor.h", "index out of bounds: the len is 4 but the index is 4"));
}

// A line divisor's bounds (1, 0) cannot drop by 2.
TEST(DivisorDeathTest, DividingBelowDegreeTwoIsFatal) {
  using F = FieldElement;
  EXPECT_DEATH(Divisor<F>::from_small(line<F>(1, 2, 3), kDomain).divide(no_verticals<F>()),
               PanicText("evaluated_divisor.h", "attempt to subtract with overflow"));
}

TEST(DivisorDeathTest, ModulusCapacityOverflowIsFatal) {
  using F = FieldElement;
  EXPECT_DEATH(Divisor<F>::compute_modulus(F::ONE, F::ONE, size_t{1} << 26),
               PanicText("evaluated_divisor.h", "capacity overflow"));
}

}  // namespace
