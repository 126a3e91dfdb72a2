// The vector-commitment tape: lays the witness values of one curve's
// membership circuit into the vector commitments of that curve's proof and
// hands back the circuit Variable (kind CG) of every value it placed.
//
// Prover and verifier run the same sequence of operations; the prover gives
// the values, the verifier gives none. The Variables depend only on that
// sequence and on the commitment length, so both get identical ones and the
// circuit code above runs unchanged in either mode.
//
// Values enter in chunks of 128; a commitment holds commitment_len values
// (a multiple of 128). Every branch takes one whole commitment of its own
// and comes before all other content; discrete-log digits, divisors and
// claimed points are packed one after the other into the commitments that
// follow, so a 256-value block may straddle two commitments.
//
// Memory: a branch commitment keeps only its branch values, and the zeros
// that fill the rest of it are never stored; they add nothing to the
// commitment nor to the proof's evaluation.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "crypto/divisors/poly.h"
#include "crypto/ed25519/ff.h"
#include "crypto/fcmps/ec-gadgets/dlog.h"
#include "crypto/fcmps/ec-gadgets/dlog_parameters.h"
#include "crypto/generalized-bulletproofs/arithmetic_circuit_proof.h"
#include "crypto/generalized-bulletproofs/generators.h"
#include "crypto/generalized-bulletproofs/lincomb.h"
#include "crypto/generalized-bulletproofs/scalar_vector.h"
#include "multiexp/multiexp.h"
#include "multiexp/pair.h"
#include "multiexp/straus.h"
#include "platform/choice.h"
#include "platform/declassify.h"
#include "platform/fatal.h"
#include "platform/memory.h"

namespace fcmp {

// The values of one discrete-log block, given by the prover only: the
// digits, up to 255 - ScalarBits values for the padding slots (zeros fill
// the rest) and the value of the trailing slot.
template <PrimeField F, DlogParameterSet Parameters>
struct DlogBlockValues {
  std::span<const uint64_t, Parameters::ScalarBits> digits;
  std::span<const F> padding;
  Wiped<F> trailing;
};

// The values of one divisor block, given by the prover only: a divisor
// normalised so that its x coefficient is one, and the trailing value.
template <PrimeField F>
struct DivisorBlockValues {
  Poly<F> divisor;
  Wiped<F> trailing;
};

// The values of one claimed point, given by the prover only: the digits of
// its discrete logarithm, its normalised divisor and its coordinates.
template <PrimeField F>
struct ClaimedPointValues {
  std::span<const uint64_t, HelioseleneDlogParameters::ScalarBits> digits;
  Poly<F> divisor;
  Wiped<F> x;
  Wiped<F> y;
};

// The Variables of a discrete-log block: digits in order, the padding slots
// in slot order, the trailing slot.
template <DlogParameterSet Parameters>
struct DlogBlock {
  std::array<Variable, Parameters::ScalarBits> digits;
  std::array<Variable, 255 - Parameters::ScalarBits> padding;
  Variable trailing;
};

// The Variables of a divisor block: the divisor's coefficients and the
// trailing slot.
template <DlogParameterSet Parameters>
struct DivisorBlock {
  DivisorVariables<Parameters> divisor;
  Variable trailing;
};

namespace tape_detail {

// Sum of the pairs by Straus' method with 4-bit windows, in constant time;
// for the few pairs of a commitment Straus beats the bucket method, whose
// constant-time form scans every bucket for every pair.
template <typename G>
G straus_sum(std::span<const MultiexpPair<G>> pairs) {
  if (pairs.size() < 2) return multiexp<G>(pairs);
  return straus<G>(pairs, 4);
}

// Sum of the pairs whose scalars are digits below 256, in constant time:
// per bit an accumulator adds each point masked by that bit, then the
// accumulators are combined by doubling.
template <typename G>
G digit_sum(std::span<const MultiexpPair<G>> pairs) {
  std::array<G, 8> bits;
  bits.fill(G::identity());
  G masked = G::identity();
  for (const MultiexpPair<G>& pair : pairs) {
    Repr repr = pair.first.to_repr();
    for (size_t b = 0; b < 8; ++b) {
      masked = G::conditional_select(G::identity(), pair.second,
                                     Choice::from_bit(static_cast<uint8_t>((repr[0] >> b) & 1)));
      bits[b] += masked;
    }
    wipe_value(repr);
  }
  G sum = bits[7];
  for (size_t b = 7; b-- > 0;) sum = sum.double_() + bits[b];
  masked = G::identity();
  for (G& point : bits) point = G::identity();
  return sum;
}

}  // namespace tape_detail

template <PrimeField F>
class VectorCommitmentTape {
 public:
  static constexpr size_t kChunk = 128;
  static constexpr size_t kBlock = 256;

  // An empty tape of commitments of commitment_len values each (a non-zero
  // multiple of 128), with room reserved for the given numbers of
  // commitments and branches.
  VectorCommitmentTape(size_t commitment_len, size_t reserve_commitments, size_t reserve_branches)
      : commitment_len_(commitment_len) {
    if (commitment_len == 0 || commitment_len % kChunk != 0) panic_assert_eq(commitment_len % kChunk, 1);
    commitments_.reserve(reserve_commitments);
    branch_lengths_.reserve(reserve_branches);
  }

  size_t commitment_len() const { return commitment_len_; }
  // The number of commitments opened so far.
  size_t commitment_count() const { return commitments_.size(); }
  // The number of branches, which are the first commitments.
  size_t branch_count() const { return branch_lengths_.size(); }
  // The values placed into commitment i (prover; empty in the verifier).
  std::span<const F> values(size_t i) const {
    if (i >= commitments_.size()) panic_index_out_of_bounds(commitments_.size(), i);
    return commitments_[i];
  }

  // One chunk of 128 values (absent in the verifier); its 128 Variables.
  Vec<Variable> append(std::optional<std::span<const F, kChunk>> values) {
    Vec<Variable> out;
    out.reserve(kChunk);
    append_chunk(values, out);
    return out;
  }

  // A branch of branch_len values (given by the prover, of that count) in a
  // commitment of its own; its branch_len Variables, positions 0 onwards.
  // Fatal when other content precedes it, or branch_len is zero or above
  // the commitment length.
  Vec<Variable> append_branch(size_t branch_len, std::optional<std::span<const F>> values) {
    if (current_offset_ != 0) panic_assert_eq(current_offset_, 0);
    if (branch_lengths_.size() != commitments_.size()) panic_assert_eq(branch_lengths_.size(), commitments_.size());
    branch_lengths_.push_back(branch_len);
    if (branch_len == 0) panic("assertion failed: branch_len != 0");
    if (branch_len > commitment_len_) panic("assertion failed: branch_len <= self.commitment_len");
    if (values && values->size() != branch_len) panic_assert_eq(values->size(), branch_len);

    const size_t c = commitments_.size();
    commitments_.emplace_back();
    if (values) commitments_.back().assign(values->begin(), values->end());
    Vec<Variable> out;
    out.reserve(branch_len);
    for (size_t i = 0; i < branch_len; ++i) out.push_back(Variable::CG(c, i));
    // The whole commitment is the branch's: the next chunk opens another.
    return out;
  }

  // A 256-value discrete-log block: the digits, the padding slots, the
  // trailing slot. Fatal when the prover gives more padding than slots, or
  // a digit above 255, which commit's per-bit sum would not see whole.
  template <DlogParameterSet Parameters>
  DlogBlock<Parameters> append_dlog(const std::optional<DlogBlockValues<F, Parameters>>& values) {
    constexpr size_t kBits = Parameters::ScalarBits;
    SecretVec<F> block;
    if (values) {
      if (values->padding.size() > 255 - kBits) panic("assertion failed: padding.len() <= (255 - dlog_bits)");
      block.reserve(kBlock);
      uint64_t above_255 = 0;
      for (const uint64_t digit : values->digits) {
        above_255 |= digit >> 8;
        block.push_back(F::from_u64(digit));
      }
      // Decompositions give digits below 256: a larger one is our own
      // fault, so the branch reveals nothing.
      if (!declassify(ct_is_zero_word(above_255))) panic("assertion failed: every digit <= 255");
      block.insert(block.end(), values->padding.begin(), values->padding.end());
      block.resize(255, F::ZERO);
      block.push_back(values->trailing.value);
    }
    const Vec<Variable> slots = append_block(values ? std::optional(whole_block(block)) : std::nullopt);
    mark_digits(std::span<const Variable>(slots).first(kBits));
    DlogBlock<Parameters> out;
    for (size_t i = 0; i < kBits; ++i) out.digits[i] = slots[i];
    for (size_t i = kBits; i < 255; ++i) out.padding[i - kBits] = slots[i];
    out.trailing = slots[255];
    return out;
  }

  // A 256-value divisor block: the coefficient of y, of y·x^i, of x^j from
  // x^2, the constant, zeros up to slot 254, the trailing slot. The
  // coefficient of x is not stored and must be one. Fatal on a divisor with
  // more coefficients than the parameter set holds. The divisor is wiped
  // once its coefficients are copied.
  template <DlogParameterSet Parameters>
  DivisorBlock<Parameters> append_divisor(std::optional<DivisorBlockValues<F>> values) {
    SecretVec<F> block;
    if (values) {
      fill_divisor<Parameters>(block, std::move(values->divisor));
      block.push_back(values->trailing.value);
    }
    values.reset();
    const Vec<Variable> slots = append_block(block.empty() ? std::nullopt : std::optional(whole_block(block)));
    return {divisor_variables<Parameters>(slots), slots[255]};
  }

  // A claimed point (HelioseleneDlogParameters): a dlog block whose
  // trailing slot is x, then a divisor block whose trailing slot is y.
  ClaimedPoint<HelioseleneDlogParameters> append_claimed_point(std::optional<ClaimedPointValues<F>> values) {
    using P = HelioseleneDlogParameters;
    std::optional<DlogBlockValues<F, P>> dlog;
    std::optional<DivisorBlockValues<F>> divisor;
    if (values) {
      dlog.emplace(DlogBlockValues<F, P>{values->digits, {}, values->x});
      divisor.emplace(DivisorBlockValues<F>{std::move(values->divisor), values->y});
    }
    const DlogBlock<P> dlog_block = append_dlog<P>(dlog);
    values.reset();
    const DivisorBlock<P> divisor_block = append_divisor<P>(std::move(divisor));
    return {dlog_block.trailing, divisor_block.trailing, dlog_block.digits, divisor_block.divisor};
  }

  // The prover's commitment points, one per commitment in order: the sum of
  // its values times g_bold by position (a branch's only), plus its mask
  // times h. Constant time in the values and masks: digits, which are below
  // 256, by one masked addition per bit, every other value by Straus' method.
  // Fatal when the mask count is not the commitment count, or a commitment
  // holds more values than the generators.
  template <typename G>
    requires std::same_as<typename G::Scalar, F>
  Vec<G> commit(const Generators<G>& generators, std::span<const F> masks) const {
    if (masks.size() != commitments_.size()) panic_assert_eq(masks.size(), commitments_.size());
    const std::span<const G> g_bold = generators.g_bold();
    Vec<G> out;
    out.reserve(commitments_.size());
    SecretVec<MultiexpPair<G>> pairs;
    SecretVec<MultiexpPair<G>> digits;
    for (size_t i = 0; i < commitments_.size(); ++i) {
      const SecretVec<F>& values = commitments_[i];
      if (values.size() > g_bold.size()) panic_index_out_of_bounds(g_bold.size(), values.size() - 1);
      pairs.clear();
      digits.clear();
      pairs.reserve(values.size() + 1);
      digits.reserve(values.size());
      const Vec<std::pair<size_t, size_t>> no_ranges;
      const Vec<std::pair<size_t, size_t>>& ranges = i < digit_ranges_.size() ? digit_ranges_[i] : no_ranges;
      size_t next_range = 0;
      for (size_t k = 0; k < values.size(); ++k) {
        while (next_range < ranges.size() && ranges[next_range].second <= k) ++next_range;
        const bool digit = next_range < ranges.size() && ranges[next_range].first <= k;
        (digit ? digits : pairs).emplace_back(values[k], g_bold[k]);
      }
      pairs.emplace_back(masks[i], generators.h());
      out.push_back(tape_detail::straus_sum<G>(pairs) + tape_detail::digit_sum<G>(digits));
      for (MultiexpPair<G>& pair : pairs) pair.first = F::ZERO;
      for (MultiexpPair<G>& pair : digits) pair.first = F::ZERO;
    }
    return out;
  }

  // Hands the prover's values over as the openings of the commitments, each
  // with its mask, in commitment order; the tape is spent. Fatal when the
  // mask count is not the commitment count.
  SecretVec<PedersenVectorCommitment<F>> into_openings(std::span<const F> masks) && {
    if (masks.size() != commitments_.size()) panic_assert_eq(masks.size(), commitments_.size());
    SecretVec<PedersenVectorCommitment<F>> out;
    out.reserve(commitments_.size());
    for (size_t i = 0; i < commitments_.size(); ++i) {
      out.emplace_back(ScalarVector<F>(std::move(commitments_[i])), masks[i]);
    }
    commitments_.clear();
    return out;
  }

 private:
  // Appends one chunk's Variables to out, and its values (when given) to
  // the open commitment or a new one.
  void append_chunk(std::optional<std::span<const F, kChunk>> values, Vec<Variable>& out) {
    if (current_offset_ == 0) {
      commitments_.emplace_back();
      if (values) commitments_.back().reserve(commitment_len_);
    }
    const size_t c = commitments_.size() - 1;
    if (values) commitments_.back().insert(commitments_.back().end(), values->begin(), values->end());
    const size_t end = checked_add(current_offset_, kChunk);
    for (size_t i = current_offset_; i < end; ++i) out.push_back(Variable::CG(c, i));
    current_offset_ = end == commitment_len_ ? 0 : end;
  }

  // Two chunks: the block's 256 Variables.
  Vec<Variable> append_block(std::optional<std::span<const F, kBlock>> values) {
    Vec<Variable> out;
    out.reserve(kBlock);
    append_chunk(values ? std::optional(values->template first<kChunk>()) : std::nullopt, out);
    append_chunk(values ? std::optional(values->template last<kChunk>()) : std::nullopt, out);
    return out;
  }

  // A block built value by value, as append_block takes it; fatal unless it
  // holds exactly kBlock values.
  static std::span<const F, kBlock> whole_block(const SecretVec<F>& block) {
    if (block.size() != kBlock) panic_assert_eq(block.size(), kBlock);
    return std::span<const F, kBlock>(block.data(), kBlock);
  }

  // Records which positions hold digits, for commit.
  void mark_digits(std::span<const Variable> digits) {
    for (const Variable& v : digits) {
      if (digit_ranges_.size() <= v.commitment) digit_ranges_.resize(v.commitment + 1);
      Vec<std::pair<size_t, size_t>>& ranges = digit_ranges_[v.commitment];
      if (!ranges.empty() && ranges.back().second == v.index) {
        ranges.back().second = v.index + 1;
      } else {
        ranges.emplace_back(v.index, v.index + 1);
      }
    }
  }

  template <DlogParameterSet Parameters>
  static void fill_divisor(SecretVec<F>& block, Poly<F> divisor) {
    static const SecretVec<F> kNoRow;
    const SecretVec<F>& yx = divisor.yx_coefficients.empty() ? kNoRow : divisor.yx_coefficients[0];
    if (yx.size() > Parameters::YxCoefficients) {
      panic("assertion failed: yx.len() <= Parameters::YxCoefficients::USIZE");
    }
    if (divisor.x_coefficients.size() > Parameters::XCoefficients) {
      panic("assertion failed: divisor.x_coefficients.len() <= Parameters::XCoefficients::USIZE");
    }
    if (divisor.x_coefficients.empty()) panic_index_out_of_bounds(0, 0);
    // A malformed divisor is our own fault, never a secret-dependent event.
    if (!declassify(divisor.x_coefficients[0].ct_eq(F::ONE))) panic_assert_eq(0, 1);

    block.reserve(kBlock);
    block.push_back(divisor.y_coefficients.empty() ? F::ZERO : divisor.y_coefficients[0]);
    block.insert(block.end(), yx.begin(), yx.end());
    block.resize(1 + Parameters::YxCoefficients, F::ZERO);
    block.insert(block.end(), divisor.x_coefficients.begin() + 1, divisor.x_coefficients.end());
    block.resize(1 + Parameters::YxCoefficients + Parameters::XCoefficientsMinusOne, F::ZERO);
    block.push_back(divisor.zero_coefficient);
    block.resize(255, F::ZERO);
  }

  template <DlogParameterSet Parameters>
  static DivisorVariables<Parameters> divisor_variables(const Vec<Variable>& slots) {
    DivisorVariables<Parameters> out;
    size_t next = 0;
    out.y = slots[next++];
    for (Variable& v : out.yx) v = slots[next++];
    for (Variable& v : out.x_from_power_of_2) v = slots[next++];
    out.zero = slots[Parameters::ScalarBits - 1];
    return out;
  }

  SecretVec<SecretVec<F>> commitments_;
  Vec<size_t> branch_lengths_;
  // Per commitment, the ascending [first, end) position ranges of digits.
  Vec<Vec<std::pair<size_t, size_t>>> digit_ranges_;
  size_t commitment_len_;
  size_t current_offset_ = 0;
};

}  // namespace fcmp
