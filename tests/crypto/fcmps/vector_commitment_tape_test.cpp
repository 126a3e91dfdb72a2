// The vector-commitment tape: where each operation puts its values and
// which Variables it returns, block straddling and branch commitments, the
// fatal misuses, prover/verifier agreement, and the commitment points
// against sums formed point by point.
#include "crypto/fcmps/vector_commitment_tape.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "circuit_checks.h"
#include "crypto/ed25519/field_element.h"
#include "crypto/helioselene/ciphersuite.h"
#include "crypto/helioselene/field.h"

namespace fcmp::test {
namespace {

using F1 = FieldElement;
using F2 = HelioseleneField;
using Ed = Ed25519DlogParameters;
using Hs = HelioseleneDlogParameters;

// Returns count consecutive field elements starting at first, so counting(3, 5) gives 5, 6, 7.
// These values are easy to recognise when they turn up in a slot.
template <typename F>
std::vector<F> counting(size_t count, uint64_t first) {
  std::vector<F> out;
  for (size_t k = 0; k < count; ++k) out.push_back(F::from_u64(first + k));
  return out;
}

// Checks that vars sit side by side: entry k must be CG(commitment, first_index + k), and a
// mismatch reports k. An empty span checks nothing.
void expect_run(std::span<const Variable> vars, size_t commitment, size_t first_index) {
  for (size_t k = 0; k < vars.size(); ++k) {
    EXPECT_EQ(vars[k], Variable::CG(commitment, first_index + k)) << k;
  }
}

// A divisor of the given coefficient counts, coefficient values counting
// from 1000, x coefficient one.
template <typename F>
Poly<F> divisor(size_t yx, size_t x) {
  Poly<F> poly;
  // Takes a single y coefficient of 999 and one row of yx coefficients 1000, 1001 and so on, so
  // each stored value shows which coefficient it came from.
  poly.y_coefficients.push_back(F::from_u64(999));
  poly.yx_coefficients.emplace_back();
  for (size_t k = 0; k < yx; ++k) poly.yx_coefficients[0].push_back(F::from_u64(1000 + k));
  // The first x coefficient stays one, and it takes no slot in the block. append_divisor dies when
  // it is anything else, as not_normalised in the Misuse test shows.
  poly.x_coefficients.push_back(F::ONE);
  // Later x coefficients count from 2001, so divisor(3, 4) gives 1, 2001, 2002, 2003.
  for (size_t k = 1; k < x; ++k) poly.x_coefficients.push_back(F::from_u64(2000 + k));
  poly.zero_coefficient = F::from_u64(3000);
  return poly;
}

TEST(VectorCommitmentTapeTest, ChunksBlocksAndStraddling) {
  // commitment_len 256: a chunk, then a dlog block straddling commitments
  // 0 and 1.
  VectorCommitmentTape<F1> tape(256, 0, 0);
  const std::vector<F1> chunk = counting<F1>(128, 1);
  // The 128 chunk values fill slots 0 to 127 of commitment 0, leaving 128 slots there for the next
  // block.
  expect_run(tape.append(std::span<const F1>(chunk).first<128>()), 0, 0);
  const std::array<uint64_t, 253> digits{};
  const std::array<F1, 1> padding{F1::from_u64(77)};
  // 253 digits, two padding slots and the trailing value make a 256-slot block. Digits 0 to 127
  // land at commitment 0 slots 128 to 255, and digits 128 to 252 at commitment 1 slots 0 to 124.
  const DlogBlock<Ed> dlog = tape.append_dlog<Ed>(DlogBlockValues<F1, Ed>{digits, padding, F1::from_u64(88)});
  expect_run(std::span<const Variable>(dlog.digits).first(128), 0, 128);
  expect_run(std::span<const Variable>(dlog.digits).subspan(128), 1, 0);
  EXPECT_EQ(dlog.padding[0], Variable::CG(1, 125));
  EXPECT_EQ(dlog.padding[1], Variable::CG(1, 126));
  EXPECT_EQ(dlog.trailing, Variable::CG(1, 127));
  // One padding value given: that value in slot 253, zero in 254.
  EXPECT_TRUE(equal(tape.values(1)[125], F1::from_u64(77)));
  EXPECT_TRUE(equal(tape.values(1)[126], F1::ZERO));
  EXPECT_TRUE(equal(tape.values(1)[127], F1::from_u64(88)));
  // Only the slots written so far are kept; commitment 1 is not yet grown to 256.
  EXPECT_EQ(tape.values(1).size(), 128u);

  // The divisor block straddles commitments 1 and 2 as well.
  const DivisorBlock<Ed> block = tape.append_divisor<Ed>(DivisorBlockValues<F1>{divisor<F1>(3, 4), F1::from_u64(5)});
  // The 256-slot divisor block starts at commitment 1 slot 128, so it ends at commitment 2 slot
  // 127 and opens a third commitment.
  EXPECT_EQ(tape.commitment_count(), 3u);
  ASSERT_EQ(tape.values(1).size(), 256u);
  ASSERT_EQ(tape.values(2).size(), 128u);
  // Joining the block's half in commitment 1 with all of commitment 2 gives v, indexed by block
  // slot 0 to 255.
  std::vector<F1> v(tape.values(1).begin() + 128, tape.values(1).end());
  v.insert(v.end(), tape.values(2).begin(), tape.values(2).end());
  // y, yx (three given, zeros), x^2.. (three given, zeros), the constant
  // at 252, zeros at 253 and 254, the trailing value.
  EXPECT_EQ(block.divisor.y, Variable::CG(1, 128));
  EXPECT_EQ(block.divisor.yx[0], Variable::CG(1, 129));
  // yx takes block slots 1 to 125, so x_from_power_of_2 starts at block slot 126 (commitment 1
  // slot 254), and its third entry crosses into commitment 2.
  EXPECT_EQ(block.divisor.x_from_power_of_2[0], Variable::CG(1, 254));
  EXPECT_EQ(block.divisor.x_from_power_of_2[2], Variable::CG(2, 0));
  EXPECT_EQ(block.divisor.zero, Variable::CG(2, 124));
  EXPECT_EQ(block.trailing, Variable::CG(2, 127));
  // Worked layout: yx 1000 to 1002 sit in slots 1 to 3. Slot 126 holds 2001 (the second x
  // coefficient) and slot 128 holds 2003. The unused x slots 129 to 251 stay zero.
  const std::vector<std::pair<size_t, uint64_t>> expected = {
      {0, 999}, {1, 1000}, {3, 1002}, {4, 0}, {125, 0}, {126, 2001}, {128, 2003},
      {129, 0}, {251, 0}, {252, 3000}, {253, 0}, {254, 0}, {255, 5}};
  for (const auto& [slot, value] : expected) EXPECT_TRUE(equal(v[slot], F1::from_u64(value))) << slot;
}

TEST(VectorCommitmentTapeTest, ClaimedPointOverFourCommitments) {
  // With commitment_len 128, the claimed point's 512 slots fill exactly four commitments: 255 dlog
  // entries, x, y, 126 yx, 127 x_from_power_of_2 entries, zero and the point's y.
  VectorCommitmentTape<F2> tape(128, 0, 0);
  // nullopt asks only for the layout; the Variables and the commitment count still come out.
  const ClaimedPoint<Hs> claimed = tape.append_claimed_point(std::nullopt);
  EXPECT_EQ(tape.commitment_count(), 4u);
  expect_run(std::span<const Variable>(claimed.dlog).first(128), 0, 0);
  expect_run(std::span<const Variable>(claimed.dlog).subspan(128), 1, 0);
  // The 255 dlog entries take all of commitment 0 and slots 0 to 126 of commitment 1, leaving slot
  // 127 for x.
  EXPECT_EQ(claimed.x, Variable::CG(1, 127));
  EXPECT_EQ(claimed.divisor.y, Variable::CG(2, 0));
  expect_run(claimed.divisor.yx, 2, 1);
  EXPECT_EQ(claimed.divisor.x_from_power_of_2[0], Variable::CG(2, 127));
  // x_from_power_of_2[k] for k ≥ 1 sits at commitment 3 slot k - 1, so entry 126 is at slot 125.
  EXPECT_EQ(claimed.divisor.x_from_power_of_2[126], Variable::CG(3, 125));
  EXPECT_EQ(claimed.divisor.zero, Variable::CG(3, 126));
  EXPECT_EQ(claimed.y, Variable::CG(3, 127));
}

TEST(VectorCommitmentTapeTest, BranchesTakeWholeCommitments) {
  struct Row {
    size_t commitment_len;
    size_t branch_len;
  };
  for (const Row& row : {Row{128, 18}, Row{128, 128}, Row{256, 228}, Row{512, 228}, Row{512, 38}}) {
    VectorCommitmentTape<F1> tape(row.commitment_len, 2, 2);
    const std::vector<F1> values = counting<F1>(row.branch_len, 1);
    // Each branch starts at slot 0 of a commitment of its own whatever its length, so the second
    // branch lands in commitment 1.
    expect_run(tape.append_branch(row.branch_len, std::span<const F1>(values)), 0, 0);
    expect_run(tape.append_branch(row.branch_len, std::span<const F1>(values)), 1, 0);
    // Only the branch values are kept; the rest of the commitment is zero.
    EXPECT_EQ(tape.values(1).size(), row.branch_len);
    EXPECT_EQ(tape.branch_count(), 2u);
    const std::vector<F1> chunk = counting<F1>(128, 1);
    // The first chunk after the branches begins commitment 2 rather than filling the rest of
    // commitment 1.
    expect_run(tape.append(std::span<const F1>(chunk).first<128>()), 2, 0);
  }
}

TEST(VectorCommitmentTapeTest, ProverAndVerifierGetTheSameVariables) {
  // Runs the same appends once with values and once with nullopt. The Variables must not depend on
  // whether values were given.
  const auto run = [](bool prover) {
    VectorCommitmentTape<F1> tape(256, 0, 0);
    std::vector<Variable> out;
    const auto keep = [&](std::span<const Variable> vars) { out.insert(out.end(), vars.begin(), vars.end()); };
    const std::vector<F1> leaves = counting<F1>(228, 1);
    const std::vector<F1> branch = counting<F1>(38, 1);
    keep(tape.append_branch(228, prover ? std::optional<std::span<const F1>>(leaves) : std::nullopt));
    keep(tape.append_branch(38, prover ? std::optional<std::span<const F1>>(branch) : std::nullopt));
    const std::array<uint64_t, 253> digits{};
    std::optional<DlogBlockValues<F1, Ed>> dlog;
    // Empty padding is accepted; per the first test its slots are still allocated and hold zero.
    if (prover) dlog.emplace(DlogBlockValues<F1, Ed>{digits, {}, F1::ONE});
    const DlogBlock<Ed> d = tape.append_dlog<Ed>(dlog);
    keep(d.digits);
    keep(d.padding);
    std::optional<DivisorBlockValues<F1>> div;
    // 125 yx and 127 x coefficients exactly fill the Ed block's 125 yx slots and 126
    // x_from_power_of_2 slots; the leading x coefficient takes none.
    if (prover) div.emplace(DivisorBlockValues<F1>{divisor<F1>(125, 127), F1::ONE});
    keep(std::array{tape.append_divisor<Ed>(std::move(div)).trailing});
    const std::array<uint64_t, 255> claim_digits{};
    std::optional<ClaimedPointValues<F1>> claim;
    // Likewise for the claimed point: 255 digits, 126 yx and 128 x coefficients match its 126 yx
    // and 127 x_from_power_of_2 slots.
    if (prover) claim.emplace(ClaimedPointValues<F1>{claim_digits, divisor<F1>(126, 128), F1::ONE, F1::ONE});
    const ClaimedPoint<Hs> c = tape.append_claimed_point(std::move(claim));
    keep(std::array{c.x, c.y, c.divisor.zero});
    keep(c.dlog);
    // Appending the commitment count as a V variable makes the equality also compare how many
    // commitments each run opened.
    out.push_back(Variable::V(tape.commitment_count()));
    return out;
  };
  EXPECT_EQ(run(true), run(false));
}

TEST(VectorCommitmentTapeTest, CommitmentsAreTheWeightedSums) {
  using G = SelenePoint;
  const Generators<G> gens = small_generators<G>(256);
  VectorCommitmentTape<F1> tape(256, 0, 0);
  const std::vector<F1> branch = counting<F1>(38, 5);
  tape.append_branch(38, std::span<const F1>(branch));
  const std::vector<F1> chunk = counting<F1>(128, 9);
  tape.append(std::span<const F1>(chunk).first<128>());
  // A dlog block straddling commitments 1 and 2, digits up to 255.
  std::array<uint64_t, 253> digits;
  // Digits spread over 0 to 255 (k = 0 gives 11, k = 1 gives 48), so large digits must enter the
  // commitment at their full value.
  for (size_t k = 0; k < digits.size(); ++k) digits[k] = (k * 37 + 11) % 256;
  // 2^20 and -1 check that padding values are committed as given, a negative field value included.
  const std::array<F1, 2> padding = {F1::from_u64(1u << 20), -F1::ONE};
  tape.append_dlog<Ed>(DlogBlockValues<F1, Ed>{digits, padding, F1::from_u64(999)});
  const std::array<F1, 3> masks = {F1::from_u64(3), F1::from_u64(4), F1::from_u64(5)};
  const Vec<G> points = tape.commit(gens, masks);
  // There is one point per commitment: the branch, then the chunk plus the first 128 block slots,
  // then the remaining 128 block slots. The masks are taken in that order.
  ASSERT_EQ(points.size(), 3u);

  // g_bold[k] = (3 + k)·B and h = 2·B, so commitment = (sum v_k·(3 + k) + 2m)·B.
  std::vector<F1> block(digits.size());
  for (size_t k = 0; k < digits.size(); ++k) block[k] = F1::from_u64(digits[k]);
  block.insert(block.end(), padding.begin(), padding.end());
  block.push_back(F1::from_u64(999));
  std::vector<F1> second = chunk;
  second.insert(second.end(), block.begin(), block.begin() + 128);
  const std::vector<F1> third(block.begin() + 128, block.end());
  // For values v and mask m the point is (2m + Σ v_k·(3 + k))·B. For the branch that is 6 + 5·3 +
  // 6·4 + … + 42·40.
  const auto expected = [](const std::vector<F1>& values, uint64_t mask) {
    F1 sum = F1::from_u64(2 * mask);
    for (size_t k = 0; k < values.size(); ++k) sum += values[k] * F1::from_u64(3 + k);
    return G::generator() * sum;
  };
  EXPECT_EQ(points[0].to_bytes(), expected(branch, 3).to_bytes());
  EXPECT_EQ(points[1].to_bytes(), expected(second, 4).to_bytes());
  EXPECT_EQ(points[2].to_bytes(), expected(third, 5).to_bytes());
}

TEST(VectorCommitmentTapeDeathTest, Misuse) {
  const std::vector<F1> values = counting<F1>(300, 1);
  const std::array<uint64_t, 253> digits{};
  const std::array<F1, 3> three = {F1::ONE, F1::ONE, F1::ONE};
  // branch_len must be from 1 to commitment_len; 0 and 257 both die with the failed condition's
  // text.
  EXPECT_DEATH(VectorCommitmentTape<F1>(256, 0, 0).append_branch(0, std::nullopt), "branch_len != 0");
  EXPECT_DEATH(VectorCommitmentTape<F1>(256, 0, 0).append_branch(257, std::nullopt),
               "branch_len <= self.commitment_len");
  // A branch appended after two dlog blocks have filled commitments 0 and 1 dies.
  EXPECT_DEATH(
      {
        VectorCommitmentTape<F1> tape(256, 0, 0);
        tape.append_dlog<Ed>(std::nullopt);
        tape.append_dlog<Ed>(std::nullopt);
        tape.append_branch(18, std::nullopt);
      },
      "assertion");
  // Supplying 17 values for a branch_len of 18 dies.
  EXPECT_DEATH(VectorCommitmentTape<F1>(256, 0, 0).append_branch(18, std::span<const F1>(values).first(17)),
               "assertion");
  // With 253 digits, at most 255 - 253 = 2 padding values fit, so three die.
  EXPECT_DEATH(VectorCommitmentTape<F1>(256, 0, 0).append_dlog<Ed>(DlogBlockValues<F1, Ed>{digits, three, F1::ONE}),
               "padding.len\\(\\) <= \\(255 - dlog_bits\\)");
  // A digit of 256 would enter commit's per-bit sum as 0.
  for (const uint64_t digit : {uint64_t{256}, uint64_t{1} << 63}) {
    std::array<uint64_t, 253> too_large{};
    // The oversized digit is in the last position. 1 << 63 checks that the bound applies to the
    // whole value.
    too_large[252] = digit;
    EXPECT_DEATH(VectorCommitmentTape<F1>(256, 0, 0).append_dlog<Ed>(DlogBlockValues<F1, Ed>{too_large, {}, F1::ONE}),
                 "every digit <= 255");
  }
  Poly<F1> not_normalised = divisor<F1>(2, 2);
  not_normalised.x_coefficients[0] = F1::from_u64(2);
  EXPECT_DEATH(VectorCommitmentTape<F1>(256, 0, 0).append_divisor<Ed>(
                   DivisorBlockValues<F1>{std::move(not_normalised), F1::ONE}),
               "assertion");
  // 126 yx coefficients exceed the 125 yx slots of the Ed divisor block (block slots 1 to 125 in
  // the first test).
  EXPECT_DEATH(VectorCommitmentTape<F1>(256, 0, 0).append_divisor<Ed>(
                   DivisorBlockValues<F1>{divisor<F1>(126, 2), F1::ONE}),
               "yx.len\\(\\) <= Parameters::YxCoefficients::USIZE");
}

}  // namespace
}  // namespace fcmp::test
