// Arithmetic-circuit proofs: the statement prover and verifier share, the
// witness only the prover holds, the challenge powers and the folding of the
// constraints into weight lists.
//
// A statement is a list of linear constraints over the wires of n
// multiplication gates (aL[i] * aR[i] = aO[i]), the entries of c vector
// commitments (sum of values[i] * g_bold[i] + mask * h) and the values of m
// Pedersen commitments (value * g + mask * h), with n a power of two. Each
// constraint states that its linear combination plus its constant is zero.
//
// A proof is the bare concatenation of 32-byte items (points, then scalars):
//   3 points                      input, output and blinding commitments
//   (challenges y, z)
//   c + 1 points                  low coefficient commitments, x^(c+1+k)
//   2c + 4 points                 high coefficient commitments, x^(2c+3+k)
//   (challenge x)
//   3 scalars                     evaluation blind, commitment blind, evaluation
//   (challenge u)
//   log2(n) x 2 points, 2 scalars the inner-product argument
// so 32 * (3c + 13 + 2 log2 n) bytes, independent of the constraints and of m.
// The statement's commitments are not part of it: their holder absorbs them
// into the transcript beforehand.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <variant>

#include "crypto/ed25519/ff.h"
#include "crypto/ed25519/group.h"
#include "crypto/generalized-bulletproofs/generators.h"
#include "crypto/generalized-bulletproofs/inner_product.h"
#include "crypto/generalized-bulletproofs/lincomb.h"
#include "crypto/generalized-bulletproofs/scalar_vector.h"
#include "crypto/generalized-bulletproofs/transcript.h"
#include "crypto/helioselene/ciphersuite.h"
#include "multiexp/multiexp.h"
#include "platform/declassify.h"
#include "platform/fatal.h"
#include "platform/memory.h"
#include "platform/random.h"

namespace fcmp {

// Why proving or verifying failed. The codes are part of the interface.
enum class AcError : uint8_t {
  // Proving: more gates or commitment values than generators.
  NotEnoughGenerators = 0,
  // Proving: opening counts differ from the statement's commitment counts.
  // Verifying: the proof bytes do not read.
  Inconsistent = 1,
};

// Why ArithmeticCircuitStatement::new_ refused its constraints. The codes are
// part of the interface.
enum class StatementError : uint8_t {
  TermOutOfRange = 0,
  CommitmentOutOfRange = 1,
  PedersenCommitmentOutOfRange = 2,
  UnconstrainedPedersenCommitment = 3,
};

constexpr std::string_view name(AcError error) {
  switch (error) {
    case AcError::NotEnoughGenerators: return "NotEnoughGenerators";
    case AcError::Inconsistent: return "Inconsistent";
  }
  return "";
}

constexpr std::string_view name(StatementError error) {
  switch (error) {
    case StatementError::TermOutOfRange: return "TermOutOfRange";
    case StatementError::CommitmentOutOfRange: return "CommitmentOutOfRange";
    case StatementError::PedersenCommitmentOutOfRange: return "PedersenCommitmentOutOfRange";
    case StatementError::UnconstrainedPedersenCommitment: return "UnconstrainedPedersenCommitment";
  }
  return "";
}

// The opening of a vector commitment: sum of values[i] * g_bold[i] + mask * h.
// Secret: the values wipe their storage, the mask is zeroed on release.
template <Field F>
struct PedersenVectorCommitment {
  ScalarVector<F> values;
  F mask;

  PedersenVectorCommitment(ScalarVector<F> values_, const F& mask_) : values(std::move(values_)), mask(mask_) {}
  PedersenVectorCommitment(const PedersenVectorCommitment&) = default;
  PedersenVectorCommitment(PedersenVectorCommitment&&) = default;
  PedersenVectorCommitment& operator=(const PedersenVectorCommitment&) = default;
  PedersenVectorCommitment& operator=(PedersenVectorCommitment&&) = default;
  ~PedersenVectorCommitment() { wipe_value(mask); }
};

// The opening of a Pedersen commitment: value * g + mask * h. Zeroed on
// release.
template <Field F>
struct PedersenCommitment {
  F value;
  F mask;

  PedersenCommitment(const F& value_, const F& mask_) : value(value_), mask(mask_) {}
  PedersenCommitment(const PedersenCommitment&) = default;
  PedersenCommitment(PedersenCommitment&&) = default;
  PedersenCommitment& operator=(const PedersenCommitment&) = default;
  PedersenCommitment& operator=(PedersenCommitment&&) = default;
  ~PedersenCommitment() {
    wipe_value(value);
    wipe_value(mask);
  }
};

// What only the prover knows. Gate lists may be shorter than n (missing
// gates count as zero); aO[i] is meant to be aL[i] * aR[i]. The openings
// follow the statement's commitments in order. Every list zeroes its whole
// storage, used or reserved, before it is released.
template <Field F>
struct ArithmeticCircuitWitness {
  ScalarVector<F> aL;
  ScalarVector<F> aR;
  ScalarVector<F> aO;
  SecretVec<PedersenVectorCommitment<F>> commitment_openings;
  SecretVec<PedersenCommitment<F>> pedersen_openings;
};

// The constraints folded with the weights z^(i+1): entry k of a gate list is
// the sum over constraints i of z^(i+1) times the coefficients of that
// constraint's terms on index k. The gate lists are cut after the highest
// index any term touched (one entry when there is none); cut entries are zero.
template <Field F>
struct ConstraintWeights {
  ScalarVector<F> aL;
  ScalarVector<F> aR;
  ScalarVector<F> aO;
  // The sum over constraints i of z^(i+1) times their constants.
  F constant_sum = F::ZERO;
};

template <typename Suite>
class ArithmeticCircuitStatement;

template <typename Suite>
using StatementResult = std::variant<ArithmeticCircuitStatement<Suite>, StatementError>;

// A statement over the Helios or the Selene circuit (Suite is the curve's
// suite: its scalars F, its points G).
template <typename Suite>
class ArithmeticCircuitStatement {
 public:
  using F = typename Suite::F;
  using G = typename Suite::G;

  // Checks every constraint against n (the view's length), c and m, in
  // constraint order; the first failing constraint decides, and within one
  // the checks run gate index, commitment number, Pedersen index. Then every
  // Pedersen commitment must be pinned by some constraint whose V part is
  // that one term with a non-zero coefficient. On success the statement
  // owns the lists; the generators stay borrowed from their set.
  static StatementResult<Suite> new_(const ProofGenerators<G>& generators, Vec<LinComb<F>> constraints,
                                     Vec<G> vector_commitments, Vec<G> pedersen_commitments);

  // ([1, y^-1, ..., y^-(n-1)], [z, z^2, ..., z^q]); a zero y is fatal.
  std::pair<ScalarVector<F>, ScalarVector<F>> yz_challenges(const F& y, const F& z) const;

  // The aL, aR and aO weights and the constant sum under the z powers.
  ConstraintWeights<F> gate_weights(const ScalarVector<F>& z_powers) const;
  // The weights of the positions of vector commitment j, cut like the gate
  // lists.
  ScalarVector<F> commitment_weights(size_t j, const ScalarVector<F>& z_powers) const;
  // The m weights of the Pedersen commitments' values.
  ScalarVector<F> pedersen_weights(const ScalarVector<F>& z_powers) const;

  // Writes a proof that the witness satisfies this statement into the
  // transcript, which must already hold the statement's commitments, and
  // ends with the inner-product argument on it. Draws 2n + 3c + 8 scalars
  // from rng: three masks and the 2n blinding entries before the first
  // write, the 3c + 5 coefficient masks after the challenges y and z.
  // NotEnoughGenerators when the witness has more gates, or an opening more
  // values, than n; Inconsistent when its opening counts differ from c or m.
  // Both are found before anything is drawn or written. The witness itself
  // is not checked: an unsatisfying one yields a proof that fails to verify.
  // The statement and the witness are consumed, the witness wiped.
  template <RandomSource R>
  [[nodiscard]] std::optional<AcError> prove(R& rng, Transcript& transcript, ArithmeticCircuitWitness<F> witness) &&;

  // Reads a proof from the transcript, which must stand where the prover's
  // stood, and adds its two equations to the batch under two weights drawn
  // from rng, the inner-product argument's under the second. Decides
  // nothing: the caller closes the batch with Generators::verify. The batch
  // must belong to the set the statement's generators come from; its lists
  // are first extended with zeros to n entries. Inconsistent when the bytes
  // do not read; what was added by then stays, so such a batch must not be
  // closed as a verdict. The statement is consumed.
  template <RandomSource R>
  [[nodiscard]] std::optional<AcError> verify(R& rng, GbpBatchVerifier<G>& batch, VerifierTranscript& transcript) &&;
  [[nodiscard]] std::optional<AcError> verify(GbpBatchVerifier<G>& batch, VerifierTranscript& transcript) && {
    OsRandom os;
    return std::move(*this).verify(os, batch, transcript);
  }

  const ProofGenerators<G>& generators() const { return generators_; }
  std::span<const LinComb<F>> constraints() const { return constraints_; }
  std::span<const G> vector_commitments() const { return vector_commitments_; }
  std::span<const G> pedersen_commitments() const { return pedersen_commitments_; }
  // n, the generator count.
  size_t n() const { return generators_.len(); }

 private:
  ArithmeticCircuitStatement(const ProofGenerators<G>& generators, Vec<LinComb<F>> constraints,
                             Vec<G> vector_commitments, Vec<G> pedersen_commitments)
      : generators_(generators),
        constraints_(std::move(constraints)),
        vector_commitments_(std::move(vector_commitments)),
        pedersen_commitments_(std::move(pedersen_commitments)) {}

  // Folds the terms that `terms_of` picks from each constraint into n
  // entries, cut after the highest index touched.
  template <typename TermsOf>
  ScalarVector<F> fold(const ScalarVector<F>& z_powers, TermsOf terms_of) const;

  ProofGenerators<G> generators_;
  Vec<LinComb<F>> constraints_;
  Vec<G> vector_commitments_;
  Vec<G> pedersen_commitments_;
};

template <typename Suite>
StatementResult<Suite> ArithmeticCircuitStatement<Suite>::new_(const ProofGenerators<G>& generators,
                                                              Vec<LinComb<F>> constraints,
                                                              Vec<G> vector_commitments,
                                                              Vec<G> pedersen_commitments) {
  const size_t n = generators.len();
  const size_t c = vector_commitments.size();
  const size_t m = pedersen_commitments.size();
  Vec<uint8_t> pinned(m, 0);
  for (const LinComb<F>& constraint : constraints) {
    if (const auto i = constraint.highest_generator_index(); i && *i >= n) return StatementError::TermOutOfRange;
    if (const auto j = constraint.highest_commitment(); j && *j >= c) return StatementError::CommitmentOutOfRange;
    if (const auto k = constraint.highest_v_index(); k && *k >= m) {
      return StatementError::PedersenCommitmentOutOfRange;
    }
    if (constraint.v_terms().size() == 1) {
      const auto& [index, coefficient] = constraint.v_terms()[0];
      if (coefficient.is_zero().unwrap_u8() == 0) pinned[index] = 1;
    }
  }
  for (const uint8_t flag : pinned) {
    if (flag == 0) return StatementError::UnconstrainedPedersenCommitment;
  }
  return ArithmeticCircuitStatement(generators, std::move(constraints), std::move(vector_commitments),
                                    std::move(pedersen_commitments));
}

template <typename Suite>
std::pair<ScalarVector<typename Suite::F>, ScalarVector<typename Suite::F>>
ArithmeticCircuitStatement<Suite>::yz_challenges(const F& y, const F& z) const {
  const CtOption<F> y_inverse = y.invert();
  if (y_inverse.is_some.unwrap_u8() == 0) panic("y challenge was zero");
  ScalarVector<F> inverse_y_powers = ScalarVector<F>::powers(y_inverse.value, n());

  const size_t q = constraints_.size();
  SecretVec<F> z_powers;
  z_powers.reserve(std::max<size_t>(q, 1));
  z_powers.push_back(z);
  while (z_powers.size() < q) z_powers.push_back(z_powers.back() * z);
  z_powers.resize(q);
  return {std::move(inverse_y_powers), ScalarVector<F>(std::move(z_powers))};
}

template <typename Suite>
template <typename TermsOf>
ScalarVector<typename Suite::F> ArithmeticCircuitStatement<Suite>::fold(const ScalarVector<F>& z_powers,
                                                                        TermsOf terms_of) const {
  SecretVec<F> weights(n(), F::ZERO);
  size_t highest = 0;
  for (size_t i = 0; i < constraints_.size(); ++i) {
    const Vec<std::pair<size_t, F>>* terms = terms_of(constraints_[i]);
    if (terms == nullptr) continue;
    highest = std::max(highest, accumulate_vector<F>(weights, *terms, z_powers[i]));
  }
  weights.resize(std::min(highest + 1, weights.size()));
  return ScalarVector<F>(std::move(weights));
}

template <typename Suite>
ConstraintWeights<typename Suite::F> ArithmeticCircuitStatement<Suite>::gate_weights(
    const ScalarVector<F>& z_powers) const {
  ConstraintWeights<F> weights;
  weights.aL = fold(z_powers, [](const LinComb<F>& l) { return &l.al_terms(); });
  weights.aR = fold(z_powers, [](const LinComb<F>& l) { return &l.ar_terms(); });
  weights.aO = fold(z_powers, [](const LinComb<F>& l) { return &l.ao_terms(); });
  for (size_t i = 0; i < constraints_.size(); ++i) weights.constant_sum += z_powers[i] * constraints_[i].constant();
  return weights;
}

template <typename Suite>
ScalarVector<typename Suite::F> ArithmeticCircuitStatement<Suite>::commitment_weights(
    size_t j, const ScalarVector<F>& z_powers) const {
  return fold(z_powers, [j](const LinComb<F>& l) -> const Vec<std::pair<size_t, F>>* {
    const auto found = l.cg_terms().find(j);
    return found == l.cg_terms().end() ? nullptr : &found->second;
  });
}

template <typename Suite>
ScalarVector<typename Suite::F> ArithmeticCircuitStatement<Suite>::pedersen_weights(
    const ScalarVector<F>& z_powers) const {
  SecretVec<F> weights(pedersen_commitments_.size(), F::ZERO);
  for (size_t i = 0; i < constraints_.size(); ++i) accumulate_vector<F>(weights, constraints_[i].v_terms(), z_powers[i]);
  return ScalarVector<F>(std::move(weights));
}

namespace arithmetic_circuit_detail {

// a + b entry by entry over the longer length; missing entries count as zero.
template <Field F>
ScalarVector<F> padded_sum(ScalarVector<F> a, const ScalarVector<F>& b) {
  if (a.size() >= b.size()) return std::move(a) + b;
  return ScalarVector<F>(b) + a;
}

// The coefficients of x^0 .. x^(2 (slots - 1)) of the inner product of two
// polynomials with equally many slots (slot k holds the list of x^k; lists
// meet over their common prefix). Left slots below first_left_slot are
// empty and skipped.
template <Field F>
ScalarVector<F> product_coefficients(std::span<const ScalarVector<F>> left, std::span<const ScalarVector<F>> right,
                                     size_t first_left_slot) {
  check(left.size() == right.size() && !left.empty(), "polynomials of unequal slot counts");
  SecretVec<F> product(2 * left.size() - 1, F::ZERO);
  for (size_t i = first_left_slot; i < left.size(); ++i) {
    for (size_t j = 0; j < right.size(); ++j) product[i + j] += left[i].inner_product(right[j]);
  }
  return ScalarVector<F>(std::move(product));
}

// The polynomial at x: entry i is the sum over slots k of slot k's entry i
// times x^k, for n entries (a slot's missing entries count as zero).
template <Field F>
ScalarVector<F> evaluate(std::span<const ScalarVector<F>> slots, const ScalarVector<F>& x_powers, size_t n) {
  SecretVec<F> out(n, F::ZERO);
  for (size_t k = 0; k < slots.size(); ++k) {
    check(slots[k].size() <= n, "polynomial slot longer than the evaluation");
    for (size_t i = 0; i < slots[k].size(); ++i) out[i] += slots[k][i] * x_powers[k];
  }
  return ScalarVector<F>(std::move(out));
}

// The constant-time sum of the pairs; the pairs are then overwritten with
// (zero, identity) and their storage is zeroed as it is released.
template <Group G>
G secret_multiexp(SecretVec<MultiexpPair<G>> pairs) {
  const G sum = multiexp<G>(pairs);
  for (MultiexpPair<G>& pair : pairs) pair = {G::Scalar::ZERO, G::identity()};
  return sum;
}

// k with 2^k = n; an n that is not a power of two overflows the shift.
inline size_t log2_exact(size_t n) {
  size_t k = 0;
  while ((size_t{1} << k) != n) {
    if (k + 1 == sizeof(size_t) * 8) panic("attempt to shift left with overflow");
    ++k;
  }
  return k;
}

}  // namespace arithmetic_circuit_detail

template <typename Suite>
template <RandomSource R>
std::optional<AcError> ArithmeticCircuitStatement<Suite>::prove(R& rng, Transcript& transcript,
                                                                ArithmeticCircuitWitness<F> witness) && {
  using arithmetic_circuit_detail::padded_sum;
  using arithmetic_circuit_detail::secret_multiexp;
  const ArithmeticCircuitStatement self = std::move(*this);
  const ProofGenerators<G>& gens = self.generators_;
  const size_t n = self.n();
  const size_t c = self.vector_commitments_.size();
  const size_t m = self.pedersen_commitments_.size();

  if (witness.aL.size() > n) return AcError::NotEnoughGenerators;
  for (const PedersenVectorCommitment<F>& opening : witness.commitment_openings) {
    if (opening.values.size() > n) return AcError::NotEnoughGenerators;
  }
  if (witness.commitment_openings.size() != c) return AcError::Inconsistent;
  if (witness.pedersen_openings.size() != m) return AcError::Inconsistent;

  const F input_mask = F::random(rng);
  const F output_mask = F::random(rng);
  const F blinding_mask = F::random(rng);

  SecretVec<MultiexpPair<G>> pairs;
  pairs.reserve(witness.aL.size() + witness.aR.size() + 1);
  for (size_t i = 0; i < witness.aL.size(); ++i) pairs.emplace_back(witness.aL[i], gens.g_bold(i));
  for (size_t i = 0; i < witness.aR.size(); ++i) pairs.emplace_back(witness.aR[i], gens.h_bold(i));
  pairs.emplace_back(input_mask, gens.h());
  const G input_commitment = secret_multiexp<G>(std::move(pairs));

  pairs = {};
  pairs.reserve(witness.aO.size() + 1);
  for (size_t i = 0; i < witness.aO.size(); ++i) pairs.emplace_back(witness.aO[i], gens.g_bold(i));
  pairs.emplace_back(output_mask, gens.h());
  const G output_commitment = secret_multiexp<G>(std::move(pairs));

  SecretVec<F> left_blinding;
  SecretVec<F> right_blinding;
  left_blinding.reserve(n);
  right_blinding.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    left_blinding.push_back(F::random(rng));
    right_blinding.push_back(F::random(rng));
  }
  pairs = {};
  pairs.reserve(2 * n + 1);
  for (size_t i = 0; i < n; ++i) pairs.emplace_back(left_blinding[i], gens.g_bold(i));
  for (size_t i = 0; i < n; ++i) pairs.emplace_back(right_blinding[i], gens.h_bold(i));
  pairs.emplace_back(blinding_mask, gens.h());
  const G blinding_commitment = secret_multiexp<G>(std::move(pairs));

  transcript.push_point(input_commitment);
  transcript.push_point(output_commitment);
  transcript.push_point(blinding_commitment);

  const F y = transcript.template challenge<F>();
  const F z = transcript.template challenge<F>();
  auto [inverse_y_powers, z_powers] = self.yz_challenges(y, z);
  const ScalarVector<F> y_powers = ScalarVector<F>::powers(y, n);
  ConstraintWeights<F> weights = self.gate_weights(z_powers);

  // Slot k of each polynomial is the coefficient list of x^k; an empty list
  // is a zero slot. The openings' values (left 2c+1-j) meet their weights
  // (right j+1), the gate inputs (left and right c+1) and the outputs (left
  // 2c+2, right 0) all at x^(2c+2).
  const size_t slots = 2 * c + 4;
  Vec<ScalarVector<F>> left(slots);
  Vec<ScalarVector<F>> right(slots);
  {
    SecretVec<F> output_slot(n, F::ZERO);
    for (size_t i = 0; i < n; ++i) {
      output_slot[i] = (i < weights.aO.size() ? weights.aO[i] : F::ZERO) - y_powers[i];
    }
    right[0] = ScalarVector<F>(std::move(output_slot));
  }
  for (size_t j = 0; j < c; ++j) {
    left[2 * c + 1 - j] = std::move(witness.commitment_openings[j].values);
    right[j + 1] = self.commitment_weights(j, z_powers);
  }
  left[c + 1] = padded_sum(std::move(witness.aL), ScalarVector<F>(weights.aR) * inverse_y_powers);
  right[c + 1] = padded_sum(std::move(weights.aL), std::move(witness.aR) * y_powers);
  left[2 * c + 2] = std::move(witness.aO);
  left[2 * c + 3] = ScalarVector<F>(std::move(left_blinding));
  right[2 * c + 3] = ScalarVector<F>(std::move(right_blinding)) * y_powers;

  const size_t coefficients = 4 * c + 7;
  const ScalarVector<F> product = arithmetic_circuit_detail::product_coefficients<F>(left, right, c + 1);

  SecretVec<F> low_masks;
  SecretVec<F> high_masks;
  low_masks.reserve(c + 1);
  high_masks.reserve(2 * c + 4);
  for (size_t k = 0; k < c + 1; ++k) low_masks.push_back(F::random(rng));
  for (size_t k = 0; k < 2 * c + 4; ++k) high_masks.push_back(F::random(rng));
  for (size_t k = 0; k < c + 1; ++k) {
    const MultiexpPair<G> coefficient[] = {{product[c + 1 + k], gens.g()}, {low_masks[k], gens.h()}};
    transcript.push_point(multiexp<G>(coefficient));
  }
  for (size_t k = 0; k < 2 * c + 4; ++k) {
    const MultiexpPair<G> coefficient[] = {{product[2 * c + 3 + k], gens.g()}, {high_masks[k], gens.h()}};
    transcript.push_point(multiexp<G>(coefficient));
  }

  const F x = transcript.template challenge<F>();
  const ScalarVector<F> x_powers = ScalarVector<F>::powers(x, coefficients);

  // The evaluations are blinded by the random slot 2c+3 (the uncompressed
  // protocol sends them in the clear): from here on they are public, and the
  // inner-product argument works on them in variable time.
  ScalarVector<F> left_eval = arithmetic_circuit_detail::evaluate<F>(left, x_powers, n);
  ScalarVector<F> right_eval = arithmetic_circuit_detail::evaluate<F>(right, x_powers, n);
  declassify_bytes(left_eval.elements().data(), left_eval.size() * sizeof(F));
  declassify_bytes(right_eval.elements().data(), right_eval.size() * sizeof(F));
  const F evaluation = left_eval.inner_product(right_eval);

  const ScalarVector<F> v_weights = self.pedersen_weights(z_powers);
  F constraint_mask = F::ZERO;
  for (size_t j = 0; j < m; ++j) constraint_mask -= v_weights[j] * witness.pedersen_openings[j].mask;

  F evaluation_blind = constraint_mask * x_powers[2 * c + 2];
  for (size_t k = 0; k < c + 1; ++k) evaluation_blind += low_masks[k] * x_powers[c + 1 + k];
  for (size_t k = 0; k < 2 * c + 4; ++k) evaluation_blind += high_masks[k] * x_powers[2 * c + 3 + k];

  F commitment_blind = input_mask * x_powers[c + 1] + output_mask * x_powers[2 * c + 2] +
                       blinding_mask * x_powers[2 * c + 3];
  for (size_t j = 0; j < c; ++j) commitment_blind += witness.commitment_openings[j].mask * x_powers[2 * c + 1 - j];

  transcript.push_scalar(evaluation_blind);
  transcript.push_scalar(commitment_blind);
  transcript.push_scalar(evaluation);

  // The inner-product prover never reads the point P it opens, so the
  // 2n + 1 pair multi-exponentiation of P is not spent on it.
  const F u = transcript.template challenge<F>();
  IpStatementResult<Suite> ip_statement =
      IpStatement<Suite>::new_(gens, std::move(inverse_y_powers), u, IpP<G>(IpProverP<G>{G::identity()}));
  if (!std::holds_alternative<IpStatement<Suite>>(ip_statement)) panic("created an invalid IpStatement");
  std::optional<IpWitness<F>> ip_witness = IpWitness<F>::new_(std::move(left_eval), std::move(right_eval));
  if (!ip_witness) panic("created an invalid IpWitness");
  if (std::get<IpStatement<Suite>>(std::move(ip_statement)).prove(transcript, std::move(*ip_witness))) {
    return AcError::NotEnoughGenerators;
  }
  return std::nullopt;
}

template <typename Suite>
template <RandomSource R>
std::optional<AcError> ArithmeticCircuitStatement<Suite>::verify(R& rng, GbpBatchVerifier<G>& batch,
                                                                 VerifierTranscript& transcript) && {
  const ArithmeticCircuitStatement self = std::move(*this);
  const size_t n = self.n();
  const size_t c = self.vector_commitments_.size();
  const size_t m = self.pedersen_commitments_.size();

  // Each list on its own, so that a list already longer keeps its weights
  // and a shorter one is never written past its end.
  for (Vec<F>* list : {&batch.g_bold, &batch.h_bold, &batch.h_sum}) {
    if (list->size() < n) list->resize(n, F::ZERO);
  }

  G first_points[3];
  for (G& point : first_points) {
    const ReadResult<G> read = transcript.template read_point<Suite>();
    if (!read.is_ok()) return AcError::Inconsistent;
    point = read.value();
  }
  const auto& [input_commitment, output_commitment, blinding_commitment] = first_points;

  const F y = transcript.template challenge<F>();
  const F z = transcript.template challenge<F>();
  auto [inverse_y_powers, z_powers] = self.yz_challenges(y, z);

  Vec<G> low_commitments;
  Vec<G> high_commitments;
  low_commitments.reserve(c + 1);
  high_commitments.reserve(2 * c + 4);
  for (const auto& [list, count] : {std::pair{&low_commitments, c + 1}, std::pair{&high_commitments, 2 * c + 4}}) {
    for (size_t k = 0; k < count; ++k) {
      const ReadResult<G> read = transcript.template read_point<Suite>();
      if (!read.is_ok()) return AcError::Inconsistent;
      list->push_back(read.value());
    }
  }

  const F x = transcript.template challenge<F>();
  ScalarVector<F> x_powers = ScalarVector<F>::powers(x, 4 * c + 7);

  const ConstraintWeights<F> weights = self.gate_weights(z_powers);
  const ScalarVector<F> scaled_ar = ScalarVector<F>(weights.aR) * inverse_y_powers;
  const F cross_term = scaled_ar.inner_product(weights.aL);

  F scalars[3];
  for (F& scalar : scalars) {
    const ReadResult<F> read = transcript.template read_scalar<Suite>();
    if (!read.is_ok()) return AcError::Inconsistent;
    scalar = read.value();
  }
  const auto& [evaluation_blind, commitment_blind, evaluation] = scalars;

  // The opening of the product at x, against the coefficient commitments
  // and the constraints' own value at x^(2c+2).
  const F w1 = F::random(rng);
  batch.g += w1 * evaluation;
  batch.h += w1 * evaluation_blind;
  batch.g -= (w1 * x_powers[2 * c + 2]) * (cross_term - weights.constant_sum);
  const ScalarVector<F> v_weights = self.pedersen_weights(z_powers) * x_powers[2 * c + 2];
  for (size_t j = 0; j < m; ++j) batch.additional.emplace_back(w1 * v_weights[j], self.pedersen_commitments_[j]);
  for (size_t k = 0; k < c + 1; ++k) batch.additional.emplace_back(-(w1 * x_powers[c + 1 + k]), low_commitments[k]);
  for (size_t k = 0; k < 2 * c + 4; ++k) {
    batch.additional.emplace_back(-(w1 * x_powers[2 * c + 3 + k]), high_commitments[k]);
  }

  // P, the point the inner-product argument opens, term by term.
  const F w2 = F::random(rng);
  const ScalarVector<F> xw = std::move(x_powers) * w2;
  batch.additional.emplace_back(xw[c + 1], input_commitment);
  batch.additional.emplace_back(xw[2 * c + 2], output_commitment);
  batch.h_sum[arithmetic_circuit_detail::log2_exact(n)] -= w2;
  batch.additional.emplace_back(xw[2 * c + 3], blinding_commitment);
  for (size_t i = 0; i < scaled_ar.size(); ++i) batch.g_bold[i] += xw[c + 1] * scaled_ar[i];

  SecretVec<F> h_side(n, F::ZERO);
  for (size_t i = 0; i < weights.aL.size(); ++i) h_side[i] += xw[c + 1] * weights.aL[i];
  for (size_t i = 0; i < weights.aO.size(); ++i) h_side[i] += xw[0] * weights.aO[i];
  for (size_t j = 0; j < c; ++j) {
    const ScalarVector<F> commitment_weights = self.commitment_weights(j, z_powers);
    batch.additional.emplace_back(xw[2 * c + 1 - j], self.vector_commitments_[j]);
    for (size_t i = 0; i < commitment_weights.size(); ++i) h_side[i] += xw[j + 1] * commitment_weights[i];
  }
  for (size_t i = 0; i < n; ++i) batch.h_bold[i] += inverse_y_powers[i] * h_side[i];
  batch.h -= w2 * commitment_blind;

  const F u = transcript.template challenge<F>();
  batch.g += (w2 * u) * evaluation;

  IpStatementResult<Suite> ip_statement =
      IpStatement<Suite>::new_(self.generators_, std::move(inverse_y_powers), u, IpP<G>(IpVerifierP<G>{w2}));
  if (!std::holds_alternative<IpStatement<Suite>>(ip_statement)) panic("created an invalid IpStatement");
  if (std::get<IpStatement<Suite>>(std::move(ip_statement)).verify(batch, transcript)) return AcError::Inconsistent;
  return std::nullopt;
}

extern template class ArithmeticCircuitStatement<Helios>;
extern template class ArithmeticCircuitStatement<Selene>;

}  // namespace fcmp
