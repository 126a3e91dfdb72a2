// The divisor of a list of curve points that sum to the identity: the
// polynomial a(x) + y·b(x) that vanishes on the curve exactly at those
// points, counted with multiplicity.
//
// The points are paired level by level into a tree of lines; the line
// divisors are multiplied pairwise in evaluation form over the curve's
// interpolation domain, each product divided by the vertical lines at the
// two partial sums it joins, and the final values are interpolated. The
// points are secret (the digits of a scalar multiplication), so every
// decision about them is a constant-time selection, every intermediate list
// wipes itself on release, and the shape of the work depends only on the
// number of points and the domain size.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "crypto/divisors/barycentric.h"
#include "crypto/divisors/divisor_curve.h"
#include "crypto/divisors/evaluated_divisor.h"
#include "crypto/divisors/poly.h"
#include "crypto/divisors/projective.h"
#include "crypto/ed25519/batch_invert.h"
#include "platform/choice.h"
#include "platform/declassify.h"
#include "platform/memory.h"
#include "platform/scratch_arena.h"

namespace fcmp {

// The line through two points as a SmallDivisor, chosen by masks with `one`
// taking precedence: the constant 1 when `one` is set, x - vertical_x when
// `vertical` is set, else y - slope·x - intercept. All three negations are
// computed every time.
template <PrimeField F>
SmallDivisor<F> finish_line(const F& slope, const F& intercept, Choice one, Choice vertical,
                            const F& vertical_x) {
  const SmallDivisor<F> sloped{-slope, -intercept, F::ONE};
  const SmallDivisor<F> upright{F::ONE, -vertical_x, F::ZERO};
  const SmallDivisor<F> constant{F::ZERO, F::ONE, F::ZERO};
  auto select = [](const SmallDivisor<F>& a, const SmallDivisor<F>& b, Choice c) {
    return SmallDivisor<F>{F::conditional_select(a.x_coefficient, b.x_coefficient, c),
                           F::conditional_select(a.zero_coefficient, b.zero_coefficient, c),
                           F::conditional_select(a.y_coefficient, b.y_coefficient, c)};
  };
  return select(select(sloped, upright, vertical), constant, one);
}

namespace divisor_detail {

template <DivisorCurve P>
struct PointPair {
  Projective<P> p;
  Projective<P> q;
};

template <PrimeField F>
struct LineRecord {
  SmallDivisor<F> line;
  Denominators<F> denominators;
};

template <DivisorCurve P>
Projective<P> negate(const Projective<P>& point) {
  return {point.x, -point.y, point.z};
}

// Every pair of the tree: the points two by two in order (an odd last one
// with the identity), then each higher level's partial sums, taken from the
// back of the level, an odd last sum moving unchanged to the front of the
// next level. Records in this order are consumed by the matching merge
// tree.
template <DivisorCurve P>
SecretVec<PointPair<P>> pair_tree(std::span<const Projective<P>> points) {
  SecretVec<PointPair<P>> pairs;
  pairs.reserve(points.size());
  SecretVec<Projective<P>> sums;
  sums.reserve(points.size() / 2 + 1);
  for (size_t k = 0; k < points.size(); k += 2) {
    if (k + 1 < points.size()) {
      pairs.push_back({points[k], points[k + 1]});
      sums.push_back(points[k] + points[k + 1]);
    } else {
      pairs.push_back({points[k], Projective<P>::identity()});
      sums.push_back(points[k]);
    }
  }
  while (sums.size() >= 2) {
    SecretVec<Projective<P>> next;
    next.reserve(sums.size() / 2 + 1);
    if (sums.size() % 2 == 1) {
      next.push_back(sums.back());
      sums.pop_back();
    }
    while (!sums.empty()) {
      const Projective<P> a = sums.back();
      sums.pop_back();
      const Projective<P> b = sums.back();
      sums.pop_back();
      pairs.push_back({a, b});
      next.push_back(a + b);
    }
    sums = std::move(next);
  }
  return pairs;
}

// The line record of every pair: the line through its two points (the
// tangent for equal points, the vertical for opposite ones or when one is
// the identity, the constant 1 when both are) and the vertical lines at its
// two points that a merge divides by (absent for an identity). All affine
// coordinates come from two batched conversions and all slopes from one
// batch inversion; an identity is replaced by the generator wherever it
// would have to be made affine.
template <DivisorCurve P>
SecretVec<LineRecord<CoordinateField<P>>> line_records(std::span<const PointPair<P>> pairs) {
  using F = CoordinateField<P>;
  using Pt = Projective<P>;
  const size_t n = pairs.size();
  const Pt generator = Pt::from_point(P::generator());

  // P'' of every pair, then Q'' of every pair.
  SecretVec<Pt> members;
  members.reserve(checked_mul(n, 2));
  for (const PointPair<P>& pair : pairs) members.push_back(Pt::conditional_select(pair.p, generator, pair.p.z.is_zero()));
  for (const PointPair<P>& pair : pairs) members.push_back(Pt::conditional_select(pair.q, generator, pair.q.z.is_zero()));
  const SecretVec<AffinePoint<F>> affine = Pt::batch_to_xy(std::span<const Pt>(members));

  struct LineShape {
    Choice one;
    Choice vertical;
    F vertical_x;
  };
  SecretVec<LineShape> shapes;
  shapes.reserve(n);
  SecretVec<Pt> partners;
  partners.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const Pt& p = pairs[i].p;
    const Pt& q = pairs[i].q;
    const Choice p_is_identity = p.z.is_zero();
    const Choice q_is_identity = q.z.is_zero();
    const Choice opposite = p.ct_eq(negate(q));
    const AffinePoint<F>& p_xy = affine[i];
    const AffinePoint<F>& q_xy = affine[n + i];
    shapes.push_back({p_is_identity & q_is_identity, p_is_identity | q_is_identity | opposite,
                      F::conditional_select(p_xy.x, q_xy.x, p_is_identity)});

    // The point the slope is taken towards: Q, or the tangent's third point
    // -2P when P = Q, or 2P when P = -Q (a vertical line, whose slope is
    // unused, but the partner must still be finite).
    const Pt& p_finite = members[i];
    const Pt& q_finite = members[n + i];
    const Pt doubled = p_finite.double_();
    const Pt towards = Pt::conditional_select(q_finite, doubled, opposite);
    partners.push_back(Pt::conditional_select(towards, negate(doubled), p_finite.ct_eq(towards)));
  }
  const SecretVec<AffinePoint<F>> partner_xy = Pt::batch_to_xy(std::span<const Pt>(partners));

  SecretVec<F> run_inverses;
  run_inverses.reserve(n);
  for (size_t i = 0; i < n; ++i) run_inverses.push_back(partner_xy[i].x - affine[i].x);
  batch_invert(std::span<F>(run_inverses));

  SecretVec<LineRecord<F>> records;
  records.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const F slope = (partner_xy[i].y - affine[i].y) * run_inverses[i];
    const F intercept = partner_xy[i].y - slope * partner_xy[i].x;
    const Denominators<F> denominators{{{{affine[i].x, !pairs[i].p.z.is_zero()},
                                         {affine[n + i].x, !pairs[i].q.z.is_zero()}}}};
    records.push_back(
        {finish_line(slope, intercept, shapes[i].one, shapes[i].vertical, shapes[i].vertical_x), denominators});
  }
  return records;
}

// One node of the merge tree: the line divisor of one record, the product
// of two records' lines merged with a third record, or the merge of two
// nodes' divisors with a record. Indices are into the records (Line,
// LinePair) or into the plan (Merge).
struct MergeNode {
  enum class Kind : uint8_t { Line, LinePair, Merge };
  Kind kind;
  size_t first;
  size_t second;
  size_t record;
};

// The divisor of one node of the plan, its children evaluated first, so at
// most one finished divisor per level of the tree is alive at a time.
template <PrimeField F>
Divisor<F> evaluate_merge(std::span<const MergeNode> plan, size_t node, std::span<const LineRecord<F>> records,
                          std::span<const F> modulus, std::span<F> pending) {
  const MergeNode& n = plan[node];
  switch (n.kind) {
    case MergeNode::Kind::Line:
      return Divisor<F>::from_small(records[n.first].line, modulus.size());
    case MergeNode::Kind::LinePair:
      return Divisor<F>::from_line_product(records[n.first].line, records[n.second].line, modulus)
          .times_line(records[n.record].line, modulus)
          .defer_division(records[n.record].denominators, pending);
    case MergeNode::Kind::Merge:
      break;
  }
  Divisor<F> a = evaluate_merge(plan, n.first, records, modulus, pending);
  Divisor<F> b = evaluate_merge(plan, n.second, records, modulus, pending);
  return std::move(a)
      .product_with_line(std::move(b), records[n.record].line, modulus)
      .defer_division(records[n.record].denominators, pending);
}

// The tree of merges over the line records, in their order: the first
// `first_level` records become line divisors on the domain of the modulus;
// then, level by level, an odd last divisor moves unchanged to the front of
// the next level and the others are merged two by two from the back, each
// merge taking the next record. Every merge's division is deferred into
// `pending` (one running product per domain point, starting at one): the
// values are exact, so dividing the returned divisor pointwise by `pending`
// gives what dividing at every merge would, for one batch inversion instead
// of one per merge.
//
// The first level's merges multiply two lines, whose product is formed
// directly (from_line_product) rather than from two line divisors. The
// tree's shape depends only on `first_level`: it is planned first and then
// evaluated depth first, which keeps a handful of divisors alive instead of
// a whole level.
template <PrimeField F>
Divisor<F> merge_tree(std::span<const LineRecord<F>> records, size_t first_level, std::span<const F> modulus,
                      std::span<F> pending) {
  Vec<MergeNode> plan;
  plan.reserve(first_level);
  Vec<size_t> level;
  level.reserve(first_level / 2 + 1);
  size_t lines = first_level;
  size_t next_record = first_level;
  if (lines % 2 == 1) {
    plan.push_back({MergeNode::Kind::Line, lines - 1, 0, 0});
    level.push_back(plan.size() - 1);
    --lines;
  }
  for (; lines >= 2; lines -= 2) {
    plan.push_back({MergeNode::Kind::LinePair, lines - 1, lines - 2, next_record++});
    level.push_back(plan.size() - 1);
  }
  while (level.size() >= 2) {
    Vec<size_t> next;
    next.reserve(level.size() / 2 + 1);
    if (level.size() % 2 == 1) {
      next.push_back(level.back());
      level.pop_back();
    }
    while (!level.empty()) {
      const size_t a = level.back();
      level.pop_back();
      const size_t b = level.back();
      level.pop_back();
      plan.push_back({MergeNode::Kind::Merge, a, b, next_record++});
      next.push_back(plan.size() - 1);
    }
    level = std::move(next);
  }
  return evaluate_merge<F>(std::span<const MergeNode>(plan), level.front(), records, modulus, pending);
}

}  // namespace divisor_detail

namespace divisor_detail {

// The construction of new_divisor once its points are known to have a
// divisor: fills `poly`, whose lists already have their final sizes, and
// returns false where new_divisor gives none. Runs inside new_divisor's
// scratch scope, so it may allocate nothing that outlives it.
template <DivisorCurve P>
bool build_divisor(std::span<const Projective<P>> points, const Interpolator<CoordinateField<P>>& interpolator,
                   Poly<CoordinateField<P>>& poly) {
  using F = CoordinateField<P>;
  constexpr size_t kPoints = DivisorCurveAdapter<P>::DIVISOR_POINTS;

  const size_t domain = interpolator.size();
  const EvaluatedPoly<F> modulus =
      Divisor<F>::compute_modulus(DivisorCurveAdapter<P>::a(), DivisorCurveAdapter<P>::b(), domain);
  const std::span<const F> modulus_values(modulus.evaluations);

  SecretVec<F> pending(domain, F::ONE);
  Divisor<F> divisor = [&] {
    const SecretVec<PointPair<P>> pairs = pair_tree<P>(points);
    const SecretVec<LineRecord<F>> records = line_records<P>(std::span<const PointPair<P>>(pairs));
    return merge_tree<F>(std::span<const LineRecord<F>>(records), (kPoints + 1) / 2, modulus_values,
                         std::span<F>(pending));
  }();

  const uint32_t degree = std::max(divisor.a.degree, divisor.b.degree);
  if (degree > domain - 1) return false;

  // A vertical line through a domain point (a partial sum whose x is one of
  // 0, 1, ..., n - 1) leaves the divisor's value there unknown: division
  // cannot recover it. One such point is recovered from the others when the
  // degrees leave a point to spare; more, or no spare point, give none
  // rather than a polynomial that does not vanish on the points.
  SecretVec<Choice> missing;
  missing.reserve(domain);
  uint32_t missing_count = 0;
  for (const F& d : pending) {
    missing.push_back(d.is_zero());
    missing_count += missing.back().unwrap_u8();
  }
  divisor.divide_pointwise(std::span<F>(pending));
  const MissingValueRecovery<F> recovery(domain);
  recovery.restore(std::span<F>(divisor.a.evaluations), std::span<const Choice>(missing));
  recovery.restore(std::span<F>(divisor.b.evaluations), std::span<const Choice>(missing));
  const Choice spare_point = Choice::from_bit(static_cast<uint8_t>(size_t{degree} + 2 <= domain));
  const Choice complete =
      ct_is_zero_word<uint32_t>(missing_count) | (ct_is_zero_word<uint32_t>(missing_count ^ 1) & spare_point);
  if (!declassify(complete)) return false;

  const std::optional<SecretVec<F>> a = interpolator.interpolate(std::span<const F>(divisor.a.evaluations));
  if (!a) return false;
  const std::optional<SecretVec<F>> b = interpolator.interpolate(std::span<const F>(divisor.b.evaluations));
  if (!b) return false;

  SecretVec<F>& yx = poly.yx_coefficients.front();
  poly.zero_coefficient = (*a)[0];
  std::copy_n(a->begin() + 1, poly.x_coefficients.size(), poly.x_coefficients.begin());
  poly.y_coefficients.front() = (*b)[0];
  std::copy_n(b->begin() + 1, yx.size(), yx.begin());
  return true;
}

// Scratch bytes that cover one construction on a domain of `domain` points:
// the pair tree and its line records, then the merge tree's evaluation
// lists with the interpolation's. Measured use (about 350 KB for each
// curve), with room to spare, and below the size from which the platform
// heaps map every block afresh; a shortfall only sends the excess to the
// heap.
template <DivisorCurve P>
constexpr size_t scratch_bytes(size_t domain) {
  constexpr size_t kPoints = DivisorCurveAdapter<P>::DIVISOR_POINTS;
  return (kPoints * 40 + domain * 16) * sizeof(CoordinateField<P>);
}

}  // namespace divisor_detail

// The divisor of exactly DIVISOR_POINTS points that sum to the identity,
// none of them the identity, over the domain of `interpolator`: a(x) + y·b(x)
// as a Poly with one y coefficient (b0), one row of y·x coefficients
// (b1, b2, ..., at most N/2 - 2 of them), the x coefficients a1, a2, ... (at
// most N/2) and the constant a0. Not normalised; the points are only read.
//
// None when the list has another length, when the points do not sum to the
// identity or one of them is the identity, when the degree bounds exceed
// what the domain can interpolate, and when partial sums of the tree have
// their x at two or more domain points (0, 1, ..., n - 1), where pointwise
// division loses the divisor's values; a single such point is recovered.
// Each of these outcomes is the only thing about the points that a branch
// depends on.
//
// Every temporary list comes from one wiped scratch arena per call, so
// back-to-back constructions do not make the heap return and re-fault its
// pages.
template <DivisorCurve P>
std::optional<Poly<CoordinateField<P>>> new_divisor(std::span<const Projective<P>> points,
                                                     const Interpolator<CoordinateField<P>>& interpolator) {
  using F = CoordinateField<P>;
  using Pt = Projective<P>;
  constexpr size_t kPoints = DivisorCurveAdapter<P>::DIVISOR_POINTS;
  if (points.size() != kPoints) return std::nullopt;

  Pt sum = points[0];
  Choice holds_identity = points[0].z.is_zero();
  for (size_t k = 1; k < kPoints; ++k) {
    sum = sum + points[k];
    holds_identity |= points[k].z.is_zero();
  }
  const Choice sums_to_identity = sum.z.is_zero();
  if (declassify(!sums_to_identity | holds_identity)) return std::nullopt;

  // The result's lists come from the heap, before the scope begins: the
  // interpolations give `domain` coefficients, of which the x row keeps up
  // to N/2 after the constant and the y·x row up to N/2 - 2.
  const size_t domain = interpolator.size();
  if (domain == 0) return std::nullopt;
  Poly<F> poly;
  poly.x_coefficients.resize(std::min(domain - 1, kPoints / 2));
  poly.y_coefficients.resize(1);
  poly.yx_coefficients.emplace_back(std::min(domain - 1, kPoints / 2 - 2));

  ScratchArena arena(divisor_detail::scratch_bytes<P>(domain));
  bool built;
  {
    const ScratchScope scope(arena);
    built = divisor_detail::build_divisor<P>(points, interpolator, poly);
  }
  if (!built) return std::nullopt;
  return poly;
}

}  // namespace fcmp
