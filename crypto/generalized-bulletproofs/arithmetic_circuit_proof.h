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
#include "crypto/generalized-bulletproofs/lincomb.h"
#include "crypto/generalized-bulletproofs/scalar_vector.h"
#include "crypto/generalized-bulletproofs/transcript.h"
#include "crypto/helioselene/ciphersuite.h"
#include "platform/fatal.h"
#include "platform/memory.h"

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

extern template class ArithmeticCircuitStatement<Helios>;
extern template class ArithmeticCircuitStatement<Selene>;

}  // namespace fcmp
