// The public values of the discrete-log proofs drawn from the proof
// transcript: three points C0, C1, C2 of the curve that lie on one line and
// sum to the identity, that line, the challenge points built from them, and
// per generator table the inverses of the line's value at every row.
//
// Prover and verifier draw them at the same places of their transcripts,
// so the values take no space in the proof. Everything here is public; the
// number of candidates drawn for a point varies with the transcript.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "crypto/ed25519/batch_invert.h"
#include "crypto/ed25519/ff.h"
#include "crypto/fcmps/ec-gadgets/challenge_point.h"
#include "crypto/fcmps/ec-gadgets/dlog_parameters.h"
#include "crypto/fcmps/ec-gadgets/embedded_curve.h"
#include "crypto/fcmps/ec-gadgets/generator_table.h"
#include "crypto/generalized-bulletproofs/transcript.h"
#include "platform/fatal.h"
#include "platform/memory.h"

namespace fcmp {

// What the challenge reads of a transcript: the prover's Transcript and the
// verifier's VerifierTranscript both qualify and give the same values for
// the same history.
template <typename T, typename F>
concept DlogChallengeTranscript = requires(T& transcript) {
  { transcript.challenge_bytes() } -> std::same_as<ChallengeBytes>;
  { transcript.template challenge<F>() } -> std::same_as<F>;
};

// The challenge points built from C0, C1 and C2 in that order, and the line
// y = slope·x + intercept through them.
template <PrimeField F, DlogParameterSet Parameters>
struct DlogChallenge {
  std::array<ChallengePoint<F, Parameters>, 3> challenge_points;
  F slope;
  F intercept;
};

// Entry i = 1/(slope·x_i + intercept - y_i) for row i of one table.
template <PrimeField F, DlogParameterSet Parameters>
using ChallengedGenerators = std::array<F, Parameters::ScalarBits>;

namespace dlog_challenge {

// A point of y^2 = x^3 + a·x + b whose y has the requested parity (low bit
// of the canonical value): each candidate x is one field challenge, and a
// candidate whose x^3 + a·x + b has no square root is skipped for the next.
template <PrimeField F, typename Curve, typename T>
  requires EmbeddedCurveCoefficients<Curve, F> && DlogChallengeTranscript<T, F>
AffinePair<F> sample_embedded_curve_point(T& transcript, const Curve& curve, bool odd) {
  for (;;) {
    const F x = transcript.template challenge<F>();
    const F rhs = x.square() * x + curve.a * x + curve.b;
    const CtOption<F> root = rhs.sqrt();
    if (root.is_some.unwrap_u8() != 1) continue;
    const bool root_is_odd = root.value.is_odd().unwrap_u8() == 1;
    return {x, root_is_odd == odd ? root.value : -root.value};
  }
}

// The affine sum of two points taken to lie on one curve, by the chord
// through them; empty when their x are equal (doubling, adding a negation),
// which this addition does not handle.
template <PrimeField F>
std::optional<AffinePair<F>> incomplete_add(const AffinePair<F>& p0, const AffinePair<F>& p1) {
  if (p0.x.ct_eq(p1.x).unwrap_u8() == 1) return std::nullopt;
  const F dy = p1.y - p0.y;
  const F dx = p1.x - p0.x;
  const F dx2 = dx.square();
  const F dx3 = dx2 * dx;
  const F a = dy.square() - dx3 - (p0.x * dx2).double_();
  const F x = dx * a;
  const F y = dy * (p0.x * dx2 - a) - p0.y * dx3;
  const CtOption<F> z_inverse = dx3.invert();
  if (z_inverse.is_some.unwrap_u8() != 1) return std::nullopt;
  return AffinePair<F>{x * z_inverse.value, y * z_inverse.value};
}

}  // namespace dlog_challenge

// Draws the challenge of the discrete-log proofs over the given tables, all
// of one parameter set and on the curve of the given coefficients, and
// returns it with one ChallengedGenerators per table, in the tables' order.
//
// The transcript gives one challenge_bytes, whose first byte's bits 0 and 1
// choose the parity of C0's and C1's y (everything else of it is unused),
// then one field challenge per candidate x of C0 and then of C1. C2 is the
// negated chord sum of C0 and C1. The inverses of 2y of the three points and
// of the line's value at every row come from one batch inversion.
//
// Fatal: C0 and C1 with equal x ("randomly selected points shared an x
// coordinate"); a point with y = 0 or a row on the line ("trying to invert
// 0", before anything is inverted); a zero field challenge.
template <PrimeField F, DlogParameterSet Parameters, typename Curve, typename T, typename... Tables>
  requires EmbeddedCurveCoefficients<Curve, F> && DlogChallengeTranscript<T, F> &&
           (std::same_as<Tables, GeneratorTable<F, Parameters>> && ...)
std::pair<DlogChallenge<F, Parameters>, std::array<ChallengedGenerators<F, Parameters>, 1 + sizeof...(Tables)>>
discrete_log_challenge(T& transcript, const Curve& curve, const GeneratorTable<F, Parameters>& first_table,
                       const Tables&... more_tables) {
  constexpr size_t kRows = Parameters::ScalarBits;
  constexpr size_t kTables = 1 + sizeof...(Tables);
  const std::array<const GeneratorTable<F, Parameters>*, kTables> tables{&first_table, &more_tables...};

  const uint8_t parity_bits = transcript.challenge_bytes()[0];
  const AffinePair<F> c0 =
      dlog_challenge::sample_embedded_curve_point<F>(transcript, curve, (parity_bits & 1) == 1);
  const AffinePair<F> c1 =
      dlog_challenge::sample_embedded_curve_point<F>(transcript, curve, ((parity_bits >> 1) & 1) == 1);
  const std::optional<AffinePair<F>> sum = dlog_challenge::incomplete_add(c0, c1);
  if (!sum) panic("randomly selected points shared an x coordinate");
  const AffinePair<F> c2{sum->x, -sum->y};

  const CtOption<F> dx_inverse = (c1.x - c0.x).invert();
  if (dx_inverse.is_some.unwrap_u8() != 1) panic_assert_eq(0, 1);
  const F slope = (c1.y - c0.y) * dx_inverse.value;
  const F intercept = c0.y - slope * c0.x;

  // The denominators: 2y of C0, C1, C2, then each table's rows in order.
  const std::array<const AffinePair<F>*, 3> points{&c0, &c1, &c2};
  Vec<F> denominators;
  denominators.reserve(checked_add(3, checked_mul(kTables, kRows)));
  for (const AffinePair<F>* point : points) denominators.push_back(point->y + point->y);
  for (const GeneratorTable<F, Parameters>* table : tables) {
    for (const AffinePair<F>& row : table->rows()) denominators.push_back(intercept - (row.y - slope * row.x));
  }
  for (const F& d : denominators) {
    if (d.is_zero().unwrap_u8() == 1) panic("trying to invert 0");
  }
  Vec<F> scratch(denominators.size(), F::ZERO);
  invert_with_external_scratch(std::span<F>(denominators), std::span<F>(scratch));

  std::pair<DlogChallenge<F, Parameters>, std::array<ChallengedGenerators<F, Parameters>, kTables>> result;
  DlogChallenge<F, Parameters>& challenge = result.first;
  for (size_t k = 0; k < 3; ++k) {
    challenge.challenge_points[k] =
        ChallengePoint<F, Parameters>::new_(curve, slope, points[k]->x, points[k]->y, denominators[k]);
  }
  challenge.slope = slope;
  challenge.intercept = intercept;
  for (size_t t = 0; t < kTables; ++t) {
    for (size_t i = 0; i < kRows; ++i) result.second[t][i] = denominators[3 + t * kRows + i];
  }
  return result;
}

}  // namespace fcmp
