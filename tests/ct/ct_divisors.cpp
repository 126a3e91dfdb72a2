// Divisor construction on secret points: memcheck flags any branch or memory
// index that depends on them. The only decisions made public inside are
// whether the points have a divisor and batch_to_xy's check of z.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "crypto/divisors/evaluated_divisor.h"
#include "crypto/divisors/new_divisor.h"
#include "crypto/ed25519/field_element.h"
#include "crypto/helioselene/divisor_curves.h"
#include "ct_harness.h"

namespace {

using fcmp::Choice;
using fcmp::Divisor;
using fcmp::FieldElement;
using fcmp::HeliosPoint;
using fcmp::ct::public_;
using fcmp::ct::secret;
using F = FieldElement;

// Marks all size_bytes() bytes of the span as secret; public_span below clears the mark again,
// which is how each case declassifies its results.
template <typename T>
void secret_span(std::span<T> values) {
  secret(values.data(), values.size_bytes());
}
template <typename T>
void public_span(std::span<T> values) {
  public_(values.data(), values.size_bytes());
}

// Writes k little-endian into the low 8 bytes of a zero Repr, so k = 300 gives r[0] = 0x2c and
// r[1] = 0x01. Any 64-bit k is far below the field's order, which is why .value is taken directly.
// negate returns -k·G.
HeliosPoint helios_multiple(uint64_t k, bool negate) {
  fcmp::Repr r{};
  for (size_t i = 0; i < 8; ++i) r[i] = static_cast<uint8_t>(k >> (8 * i));
  const HeliosPoint p = HeliosPoint::generator() * fcmp::HelioseleneField::from_repr(r).value;
  return negate ? -p : p;
}

}  // namespace

// 1·G, 2·G, ..., 255·G and -(1 + 2 + ... + 255)·G: tangents (none here),
// chords and the final vertical line of the tree, all on secret points.
CT_CASE(new_divisor_helios) {
  using Pt = fcmp::Projective<HeliosPoint>;
  // The list holds kPoints - 1 positive multiples plus one negated point.
  constexpr size_t kPoints = fcmp::DivisorCurveAdapter<HeliosPoint>::DIVISOR_POINTS;
  std::vector<Pt> points;
  for (uint64_t k = 1; k < kPoints; ++k) points.push_back(Pt::from_point(helios_multiple(k, false)));
  // (kPoints - 1)·kPoints / 2 is 1 + 2 + ... + (kPoints - 1). For kPoints = 256 that is 32640, so
  // the whole list sums to the identity.
  points.push_back(Pt::from_point(helios_multiple((kPoints - 1) * kPoints / 2, true)));
  const auto& basis = fcmp::DivisorCurveAdapter<HeliosPoint>::interpolator_for_scalar_mul();

  // Points are marked only after they are built and the interpolation basis is fetched, so only
  // new_divisor's own work is checked.
  secret_span(std::span<Pt>(points));
  std::optional<fcmp::Poly<F>> divisor = fcmp::new_divisor<HeliosPoint>(std::span<const Pt>(points), basis);
  if (!divisor) fcmp::panic("the secret point list has a divisor");
  public_span(std::span<F>(divisor->x_coefficients));
  public_span(std::span<F>(divisor->yx_coefficients[0]));
  public_span(std::span<F>(divisor->y_coefficients));
  public_(divisor->zero_coefficient);
  public_span(std::span<Pt>(points));
}

// finish_line, merge and the deferred-division path run on secret values and secret flags over a
// 16-point domain. The modulus is built from public constants.
CT_CASE(merge_and_finish_line) {
  constexpr size_t kDomain = 16;
  const fcmp::EvaluatedPoly<F> modulus = Divisor<F>::compute_modulus(F::from_u64(5), F::from_u64(7), kDomain);
  F values[6];
  for (uint64_t i = 0; i < 6; ++i) values[i] = F::from_u64(1000 + 37 * i);
  Choice flags[3] = {Choice::from_bit(1), Choice::from_bit(0), Choice::from_bit(1)};
  secret(values);
  secret(flags);

  const fcmp::SmallDivisor<F> left_line = fcmp::finish_line(values[0], values[1], flags[0], flags[1], values[2]);
  const fcmp::SmallDivisor<F> right_line = fcmp::finish_line(values[1], values[2], flags[1], flags[2], values[3]);
  const fcmp::SmallDivisor<F> join = fcmp::finish_line(values[3], values[4], flags[1], flags[1], values[5]);
  // One denominator pairs a secret value; the other pairs the public constant 3, each with a
  // secret flag.
  const fcmp::Denominators<F> denominators{{{{values[4], flags[0]}, {F::from_u64(3), flags[2]}}}};

  Divisor<F> merged = Divisor<F>::from_small(left_line, kDomain)
                          .merge(Divisor<F>::from_small(right_line, kDomain), join, denominators,
                                 std::span<const F>(modulus.evaluations));

  // pending holds one multiplier per domain point, starting at ONE. defer_division fills it before
  // divide_pointwise consumes it, so the two calls keep this order.
  std::vector<F> pending(kDomain, F::ONE);
  Divisor<F> deferred = Divisor<F>::from_small(left_line, kDomain)
                            .product_with_line(Divisor<F>::from_small(right_line, kDomain), join,
                                               std::span<const F>(modulus.evaluations))
                            .defer_division(denominators, std::span<F>(pending));
  deferred.divide_pointwise(std::span<F>(pending));

  // Only index 3 may be missing, and whether it is depends on the secret flags[2].
  std::vector<Choice> missing(kDomain, Choice::from_bit(0));
  missing[3] = flags[2];
  const fcmp::MissingValueRecovery<F> recovery(kDomain);
  recovery.restore(std::span<F>(deferred.a.evaluations), std::span<const Choice>(missing));

  public_span(std::span<F>(merged.a.evaluations));
  public_span(std::span<F>(merged.b.evaluations));
  public_span(std::span<F>(deferred.a.evaluations));
  public_span(std::span<F>(deferred.b.evaluations));
  public_span(std::span<F>(pending));
  public_(values);
  public_(flags);
}
