// The inner-product argument that closes every arithmetic-circuit proof.
//
// The prover shows that it knows two scalar lists a and b of length J (a
// power of two) with
//
//   P = sum a[i]*g_bold[i] + sum b[i]*(w[i]*h_bold[i]) + <a, b>*u*g
//
// where w are the statement's h_bold weights and u its product scalar. Each
// of the log2 J rounds halves the lists and writes two points; two scalars
// end the proof. The inner-product term rides on u*g rather than on a
// generator of its own.
//
// The verifier folds no generators and decides nothing: it turns the
// argument into scalar weights on g, g_bold and h_bold and two extra pairs
// per round, all scaled by its caller's random weight, and adds them to the
// caller's batch accumulator. The caller adds P's own terms under the same
// weight; the closing multi-exponentiation of the batch then decides.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <tuple>
#include <utility>
#include <variant>

#include "crypto/ed25519/batch_invert.h"
#include "crypto/ed25519/ff.h"
#include "crypto/ed25519/group.h"
#include "crypto/generalized-bulletproofs/generators.h"
#include "crypto/generalized-bulletproofs/point_vector.h"
#include "crypto/generalized-bulletproofs/scalar_vector.h"
#include "crypto/generalized-bulletproofs/transcript.h"
#include "crypto/generalized-bulletproofs/wnaf.h"
#include "crypto/helioselene/ciphersuite.h"
#include "multiexp/multiexp_curves.h"
#include "platform/fatal.h"
#include "platform/memory.h"

namespace fcmp {

// The single error of the inner-product argument; it carries no detail.
// prove and verify return it as std::optional<IpError>, empty on success.
struct IpError {
  friend constexpr bool operator==(IpError, IpError) = default;
};

// The prover's form of P: the point that the witness opens. No output of
// prove depends on it; the arithmetic-circuit prover leaves it the identity.
template <Group G>
struct IpProverP {
  G point;
};

// The verifier's form of P: the random weight by which every term the
// verifier adds is scaled.
template <Group G>
struct IpVerifierP {
  typename G::Scalar verifier_weight;
};

template <Group G>
using IpP = std::variant<IpProverP<G>, IpVerifierP<G>>;

// The prover's two secret lists, of one common power-of-two length. They are
// wiped when released.
template <Field F>
class IpWitness {
 public:
  // Takes over both lists. Nothing when their lengths differ or are not a
  // power of two (0 included); shorter lists are never extended.
  static std::optional<IpWitness> new_(ScalarVector<F> g_bold_scalars, ScalarVector<F> h_bold_scalars) {
    if (g_bold_scalars.size() != h_bold_scalars.size() || !std::has_single_bit(g_bold_scalars.size())) {
      return std::nullopt;
    }
    return IpWitness(std::move(g_bold_scalars), std::move(h_bold_scalars));
  }

  size_t size() const { return g_bold_scalars_.size(); }

  // Hands over (g_bold_scalars, h_bold_scalars); the witness is spent.
  std::pair<ScalarVector<F>, ScalarVector<F>> into_lists() && {
    return {std::move(g_bold_scalars_), std::move(h_bold_scalars_)};
  }

 private:
  IpWitness(ScalarVector<F> g_bold_scalars, ScalarVector<F> h_bold_scalars)
      : g_bold_scalars_(std::move(g_bold_scalars)), h_bold_scalars_(std::move(h_bold_scalars)) {}

  ScalarVector<F> g_bold_scalars_;
  ScalarVector<F> h_bold_scalars_;
};

template <typename Suite>
class IpStatement;

template <typename Suite>
using IpStatementResult = std::variant<IpStatement<Suite>, IpError>;

// The statement of one inner-product argument over the curve of Suite
// (Helios or Selene). Every value in it must already be bound by the
// transcript: building it absorbs nothing. It is consumed by one prove or
// one verify.
template <typename Suite>
class IpStatement {
 public:
  using G = typename Suite::G;
  using F = typename Suite::F;
  static_assert(std::same_as<typename G::Scalar, F>);

  // Takes over the weights. IpError (and the weights released) unless the
  // view's generator count equals the number of weights and is a power of
  // two; nothing else is checked. The view must outlive the statement.
  static IpStatementResult<Suite> new_(const ProofGenerators<G>& generators, ScalarVector<F> h_bold_weights,
                                       const F& product_scalar, IpP<G> p) {
    const size_t j = generators.len();
    if (h_bold_weights.size() != j || !std::has_single_bit(j)) return IpError{};
    return IpStatement(generators, std::move(h_bold_weights), product_scalar, std::move(p));
  }

  // Writes the log2 J rounds (left point, right point, then a challenge is
  // drawn) and the two final scalars into the transcript. Requires the
  // prover's form of P (a verifier's is fatal). IpError, with nothing
  // absorbed or written, unless the witness has exactly J entries.
  //
  // Variable time: the witness lists are the blinded evaluations that the
  // uncompressed protocol sends in the clear, and the generators, weights
  // and challenges are public, so every round point and every folded
  // generator is computed in variable time. The lists are still wiped as
  // they are released.
  [[nodiscard]] std::optional<IpError> prove(Transcript& transcript, IpWitness<F> witness) &&;

  // Reads the rounds and the final scalars from the transcript and adds the
  // argument's equation, scaled by the verifier weight, to the batch: first
  // it extends the batch's g_bold and h_bold weight lists with zeros to J
  // entries (longer lists stay as they are). Requires the verifier's form of
  // P; the prover's is fatal before anything is read. IpError when an item
  // cannot be read; what was already added to the batch then stays, and the
  // caller must treat the whole batch as failed.
  [[nodiscard]] std::optional<IpError> verify(GbpBatchVerifier<G>& batch, VerifierTranscript& transcript) &&;

 private:
  IpStatement(const ProofGenerators<G>& generators, ScalarVector<F> h_bold_weights, const F& product_scalar,
              IpP<G> p)
      : generators_(generators),
        h_bold_weights_(std::move(h_bold_weights)),
        product_scalar_(product_scalar),
        p_(std::move(p)) {}

  ProofGenerators<G> generators_;
  ScalarVector<F> h_bold_weights_;
  F product_scalar_;
  IpP<G> p_;
};

namespace inner_product_detail {

// The smallest r with 2^r >= j, trying 2, 4, ..., 2^31; a count beyond 2^31
// is fatal.
inline size_t round_count(size_t j) {
  size_t r = 0;
  while ((uint64_t{1} << r) < static_cast<uint64_t>(j)) {
    if (r == 31) panic("attempt to shift left with overflow");
    ++r;
  }
  return r;
}

// Rounds that run on the original generators. The generators of round k
// are combinations of 2^k originals each, with coefficients that are
// products of the challenges so far (times the h_bold weights), so these
// rounds take the originals with combined scalars; the generators of round
// kDeferredRounds are then formed at once, 2^k originals each with shared
// doublings, rather than fold by fold.
inline constexpr size_t kDeferredRounds = 3;
static_assert((size_t{1} << kDeferredRounds) <= kMaxWnafPoints);

// sum scalars[i]*points[i] + sum more_scalars[i]*more_points[i] + cross*base,
// over the common prefix of each pair of lists, in variable time.
template <Group G>
G round_point_vartime(const ScalarVector<typename G::Scalar>& scalars, const PointVector<G>& points,
                      const ScalarVector<typename G::Scalar>& more_scalars, const PointVector<G>& more_points,
                      const typename G::Scalar& cross, const G& base) {
  const size_t m = std::min(scalars.size(), points.size());
  const size_t more = std::min(more_scalars.size(), more_points.size());
  SecretVec<MultiexpPair<G>> pairs;
  pairs.reserve(checked_add(checked_add(m, more), 1));
  for (size_t i = 0; i < m; ++i) pairs.emplace_back(scalars[i], points[i]);
  for (size_t i = 0; i < more; ++i) pairs.emplace_back(more_scalars[i], more_points[i]);
  pairs.emplace_back(cross, base);
  return multiexp_vartime<G>(pairs);
}

// The generators of a round of n entries that exist only as combinations of
// the originals: g_bold i is the sum over b of g_coefficients[b] *
// g_bold[i + b n], and h_bold i the sum over b of h_coefficients[b] *
// weights[i + b n] * h_bold[i + b n].
template <Group G>
struct CombinedGenerators {
  const ProofGenerators<G>& originals;
  const ScalarVector<typename G::Scalar>& weights;
  Vec<typename G::Scalar> g_coefficients;
  Vec<typename G::Scalar> h_coefficients;
  size_t n;

  // The round point sum gs[i] * g_bold(g_offset + i) + sum hs[i] *
  // h_bold(h_offset + i) + cross * base, in variable time over the
  // originals.
  G round_point_vartime(const ScalarVector<typename G::Scalar>& gs, size_t g_offset,
                        const ScalarVector<typename G::Scalar>& hs, size_t h_offset,
                        const typename G::Scalar& cross, const G& base) const {
    const size_t blocks = g_coefficients.size();
    SecretVec<MultiexpPair<G>> pairs;
    pairs.reserve(checked_add(checked_mul(checked_add(gs.size(), hs.size()), blocks), 1));
    for (size_t b = 0; b < blocks; ++b) {
      for (size_t i = 0; i < gs.size(); ++i) {
        pairs.emplace_back(gs[i] * g_coefficients[b], originals.g_bold(g_offset + i + b * n));
      }
    }
    for (size_t b = 0; b < blocks; ++b) {
      for (size_t i = 0; i < hs.size(); ++i) {
        const size_t j = h_offset + i + b * n;
        pairs.emplace_back(hs[i] * h_coefficients[b] * weights[j], originals.h_bold(j));
      }
    }
    pairs.emplace_back(cross, base);
    return multiexp_vartime<G>(pairs);
  }

  // The coefficients of the next round, of n/2 entries, after the challenge
  // e: g_bold i becomes e^-1 g_bold i + e g_bold (i + n/2), h_bold i becomes
  // e h_bold i + e^-1 h_bold (i + n/2).
  void fold(const typename G::Scalar& e, const typename G::Scalar& e_inv) {
    Vec<typename G::Scalar> g_next;
    Vec<typename G::Scalar> h_next;
    g_next.reserve(2 * g_coefficients.size());
    h_next.reserve(2 * h_coefficients.size());
    for (size_t b = 0; b < g_coefficients.size(); ++b) {
      g_next.push_back(g_coefficients[b] * e_inv);
      g_next.push_back(g_coefficients[b] * e);
      h_next.push_back(h_coefficients[b] * e);
      h_next.push_back(h_coefficients[b] * e_inv);
    }
    g_coefficients = std::move(g_next);
    h_coefficients = std::move(h_next);
    n /= 2;
  }

  // The n generators of each list, formed in variable time.
  std::pair<PointVector<G>, PointVector<G>> form_vartime() const {
    const size_t blocks = g_coefficients.size();
    std::array<Wnaf, kMaxWnafPoints> g_nafs;
    std::array<Wnaf, kMaxWnafPoints> h_nafs;
    std::array<const Wnaf*, kMaxWnafPoints> g_naf_views{};
    std::array<const Wnaf*, kMaxWnafPoints> h_naf_views{};
    for (size_t b = 0; b < blocks; ++b) {
      g_nafs[b] = wnaf_vartime(g_coefficients[b]);
      g_naf_views[b] = &g_nafs[b];
      h_naf_views[b] = &h_nafs[b];
    }
    Vec<G> g_bold;
    Vec<G> h_bold;
    g_bold.reserve(n);
    h_bold.reserve(n);
    std::array<G, kMaxWnafPoints> points;
    for (size_t i = 0; i < n; ++i) {
      for (size_t b = 0; b < blocks; ++b) points[b] = originals.g_bold(i + b * n);
      g_bold.push_back(wnaf_sum_vartime<G>(std::span(points).first(blocks), std::span(g_naf_views).first(blocks)));
      for (size_t b = 0; b < blocks; ++b) {
        const size_t j = i + b * n;
        points[b] = originals.h_bold(j);
        h_nafs[b] = wnaf_vartime(h_coefficients[b] * weights[j]);
      }
      h_bold.push_back(wnaf_sum_vartime<G>(std::span(points).first(blocks), std::span(h_naf_views).first(blocks)));
    }
    return {PointVector<G>(std::move(g_bold)), PointVector<G>(std::move(h_bold))};
  }
};

// The 2^r products over all rounds k of e_k or e_k^-1: entry i takes e_k when
// bit (r - 1 - k) of i is set, e_k^-1 otherwise (round 0 decides the top
// bit). [1] for no rounds. Built by doubling in place from the top index
// down, one product per entry per round.
template <Field F>
Vec<F> challenge_products(std::span<const F> challenges, std::span<const F> inverses) {
  const size_t r = challenges.size();
  Vec<F> products;
  products.assign(size_t{1} << r, F::ONE);
  if (r == 0) return products;
  products[0] = inverses[0];
  products[1] = challenges[0];
  for (size_t k = 1; k < r; ++k) {
    for (size_t j = size_t{1} << k; j-- > 0;) {
      const F c = products[j];
      products[2 * j + 1] = c * challenges[k];
      products[2 * j] = c * inverses[k];
    }
  }
  return products;
}

}  // namespace inner_product_detail

template <typename Suite>
std::optional<IpError> IpStatement<Suite>::prove(Transcript& transcript, IpWitness<F> witness) && {
  using inner_product_detail::CombinedGenerators;
  using inner_product_detail::kDeferredRounds;
  using inner_product_detail::round_point_vartime;
  if (!std::holds_alternative<IpProverP<G>>(p_)) panic("proving with the verifier's P");
  const size_t j = generators_.len();
  if (witness.size() != j) return IpError{};
  const size_t rounds = static_cast<size_t>(std::countr_zero(j));

  const Wnaf product_naf = wnaf_vartime(product_scalar_);
  const Wnaf* const product_naf_view = &product_naf;
  const G product_generator =
      wnaf_sum_vartime<G>(std::span(&generators_.g(), 1), std::span(&product_naf_view, 1));
  // The weighted h_bold generators are never formed one by one: their
  // weights ride on the scalars until the generators of round
  // kDeferredRounds are formed.
  CombinedGenerators<G> combined{generators_, h_bold_weights_, {F::ONE}, {F::ONE}, j};
  PointVector<G> g_points;
  PointVector<G> h_points;
  auto [gs, hs] = std::move(witness).into_lists();

  for (size_t k = 0; k < rounds; ++k) {
    if (k == kDeferredRounds) std::tie(g_points, h_points) = combined.form_vartime();
    auto [gs1, gs2] = std::move(gs).split_at_power_of_two();
    auto [hs1, hs2] = std::move(hs).split_at_power_of_two();
    const size_t m = gs1.size();

    F left_cross_term = gs1.inner_product_without_length_checks(hs2);
    F right_cross_term = gs2.inner_product_without_length_checks(hs1);
    G left_point;
    G right_point;
    PointVector<G> g1, g2, h1, h2;
    if (k < kDeferredRounds) {
      left_point = combined.round_point_vartime(gs1, m, hs2, 0, left_cross_term, product_generator);
      right_point = combined.round_point_vartime(gs2, 0, hs1, m, right_cross_term, product_generator);
    } else {
      std::tie(g1, g2) = std::move(g_points).split_half();
      std::tie(h1, h2) = std::move(h_points).split_half();
      left_point = round_point_vartime(gs1, g2, hs2, h1, left_cross_term, product_generator);
      right_point = round_point_vartime(gs2, g1, hs1, h2, right_cross_term, product_generator);
    }
    wipe_value(left_cross_term);
    wipe_value(right_cross_term);

    transcript.push_point(left_point);
    transcript.push_point(right_point);
    const F e = transcript.template challenge<F>();
    const CtOption<F> inverse = e.invert();
    if (inverse.is_some.unwrap_u8() != 1) panic("transcript challenge was 0");
    const F e_inv = inverse.value;

    // The generators after the last round are never used.
    if (k + 1 < rounds) {
      if (k < kDeferredRounds) {
        combined.fold(e, e_inv);
      } else {
        const Wnaf e_naf = wnaf_vartime(e);
        const Wnaf e_inv_naf = wnaf_vartime(e_inv);
        const Wnaf* const g_nafs[] = {&e_inv_naf, &e_naf};
        const Wnaf* const h_nafs[] = {&e_naf, &e_inv_naf};
        for (size_t i = 0; i < m; ++i) {
          const G g_pair[] = {g1[i], g2[i]};
          const G h_pair[] = {h1[i], h2[i]};
          g1[i] = wnaf_sum_vartime<G>(g_pair, g_nafs);
          h1[i] = wnaf_sum_vartime<G>(h_pair, h_nafs);
        }
        g_points = std::move(g1);
        h_points = std::move(h1);
      }
    }
    gs = std::move(gs1) * e + (std::move(gs2) * e_inv);
    hs = std::move(hs1) * e_inv + (std::move(hs2) * e);
  }

  transcript.push_scalar(gs[0]);
  transcript.push_scalar(hs[0]);
  return std::nullopt;
}

template <typename Suite>
std::optional<IpError> IpStatement<Suite>::verify(GbpBatchVerifier<G>& batch, VerifierTranscript& transcript) && {
  const size_t j = generators_.len();
  if (batch.g_bold.size() < j) batch.g_bold.resize(j, F::ZERO);
  if (batch.h_bold.size() < j) batch.h_bold.resize(j, F::ZERO);
  const size_t r = inner_product_detail::round_count(j);

  const IpVerifierP<G>* form = std::get_if<IpVerifierP<G>>(&p_);
  if (form == nullptr) panic("verifying with the prover's P");
  const F w = form->verifier_weight;

  Vec<G> left_points;
  Vec<G> right_points;
  Vec<F> challenges;
  left_points.reserve(r);
  right_points.reserve(r);
  challenges.reserve(r);
  for (size_t k = 0; k < r; ++k) {
    const ReadResult<G> left = transcript.template read_point<Suite>();
    if (!left.is_ok()) return IpError{};
    const ReadResult<G> right = transcript.template read_point<Suite>();
    if (!right.is_ok()) return IpError{};
    const F e = transcript.template challenge<F>();
    if (e.is_zero().unwrap_u8() == 1) panic("transcript challenge was 0");
    left_points.push_back(left.value());
    right_points.push_back(right.value());
    challenges.push_back(e);
  }

  Vec<F> inverses = challenges;
  batch_invert(std::span<F>(inverses));

  batch.additional.reserve(checked_add(batch.additional.size(), checked_mul(r, 2)));
  for (size_t k = 0; k < r; ++k) {
    batch.additional.emplace_back(w * challenges[k].square(), left_points[k]);
    batch.additional.emplace_back(w * inverses[k].square(), right_points[k]);
  }

  const Vec<F> products =
      inner_product_detail::challenge_products<F>(std::span<const F>(challenges), std::span<const F>(inverses));

  const ReadResult<F> a = transcript.template read_scalar<Suite>();
  if (!a.is_ok()) return IpError{};
  const ReadResult<F> b = transcript.template read_scalar<Suite>();
  if (!b.is_ok()) return IpError{};

  const F wa = w * a.value();
  const F wb = w * b.value();
  const size_t last = products.size() - 1;
  for (size_t i = 0; i < j; ++i) batch.g_bold[i] -= wa * products[i];
  for (size_t i = 0; i < j; ++i) batch.h_bold[i] -= wb * products[last - i] * h_bold_weights_[i];
  batch.g -= wa * b.value() * product_scalar_;
  return std::nullopt;
}

extern template class IpStatement<Helios>;
extern template class IpStatement<Selene>;

}  // namespace fcmp
