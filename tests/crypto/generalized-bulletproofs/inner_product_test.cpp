// The inner-product argument on Helios and Selene: round trips closed by the
// batch check, the no-round, one-round and many-round proofs against their
// formulas evaluated here with plain point and field arithmetic, corrupted and cut
// proofs, mismatched statements, and the refusals of construction, proving
// and verifying.
//
// Generators are small multiples k*B of the curve's generator B. The
// product scalar is the challenge a transcript draws right after its
// context, as the arithmetic-circuit proof draws it right before the
// argument; the caller's terms for P go into the batch as the pair (w, P).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "../ed25519/panic_text.h"
#include "crypto/generalized-bulletproofs/inner_product.h"
#include "crypto/helioselene/ciphersuite.h"
#include "support/test_support.h"

namespace fcmp::test {
namespace {

using Context = std::array<uint8_t, 32>;
constexpr Context kContext = {0x1b, 0x2c, 0x3d};

using Suites = ::testing::Types<Helios, Selene>;

template <typename Suite>
class InnerProductTest : public ::testing::Test {
 protected:
  using F = typename Suite::F;
  using P = typename Suite::G;

  static P multiple(uint64_t k) { return P::generator() * F::from_u64(k); }

  // g = 1B, h = 2B, g_bold[i] = (3 + i)B, h_bold[i] = (3 + n + i)B.
  static Generators<P> small_set(size_t n) {
    Vec<P> all;
    all.reserve(2 * n + 2);
    P point = P::generator();
    for (size_t i = 0; i < 2 * n + 2; ++i, point += P::generator()) all.push_back(point);
    Vec<P> g_bold(all.begin() + 2, all.begin() + 2 + static_cast<std::ptrdiff_t>(n));
    Vec<P> h_bold(all.begin() + 2 + static_cast<std::ptrdiff_t>(n), all.end());
    GeneratorsResult<P> set = Generators<P>::new_(all[0], all[1], std::move(g_bold), std::move(h_bold));
    EXPECT_TRUE(std::holds_alternative<Generators<P>>(set));
    return std::get<Generators<P>>(std::move(set));
  }

  static F draw(DeterministicRandom& rng) {
    std::array<uint8_t, 64> wide;
    rng.fill_bytes(wide.data(), wide.size());
    return F::from_uniform_bytes(wide);
  }

  static ScalarVector<F> draws(DeterministicRandom& rng, size_t n) {
    SecretVec<F> out;
    for (size_t i = 0; i < n; ++i) out.push_back(draw(rng));
    return ScalarVector<F>(std::move(out));
  }

  // sum gs[i]*g_bold[i] + sum hs[i]*weights[i]*h_bold[i] + <gs, hs>*u*g,
  // one scalar multiplication per term.
  static P opening(const ProofGenerators<P>& gens, const ScalarVector<F>& gs, const ScalarVector<F>& hs,
                   const ScalarVector<F>& weights, const F& u) {
    P sum = P::identity();
    F product = F::ZERO;
    for (size_t i = 0; i < gs.size(); ++i) {
      sum += gens.g_bold(i) * gs[i];
      sum += gens.h_bold(i) * (hs[i] * weights[i]);
      product += gs[i] * hs[i];
    }
    return sum + gens.g() * (product * u);
  }

  static IpStatement<Suite> statement(const ProofGenerators<P>& gens, const ScalarVector<F>& weights, const F& u,
                                      IpP<P> p) {
    IpStatementResult<Suite> made = IpStatement<Suite>::new_(gens, weights, u, std::move(p));
    EXPECT_TRUE(std::holds_alternative<IpStatement<Suite>>(made));
    return std::get<IpStatement<Suite>>(std::move(made));
  }

  struct Proved {
    Vec<uint8_t> proof;
    F u;           // the product scalar
    F next;        // the prover's next challenge after the argument
  };

  static Proved prove(const ProofGenerators<P>& gens, const ScalarVector<F>& weights, const ScalarVector<F>& gs,
                      const ScalarVector<F>& hs, const Context& context = kContext) {
    Transcript transcript(context);
    const F u = transcript.template challenge<F>();
    std::optional<IpWitness<F>> witness = IpWitness<F>::new_(gs, hs);
    EXPECT_TRUE(witness.has_value());
    const P p = opening(gens, gs, hs, weights, u);
    EXPECT_EQ(statement(gens, weights, u, IpProverP<P>{p}).prove(transcript, std::move(*witness)), std::nullopt);
    const F next = transcript.template challenge<F>();
    return {std::move(transcript).into_proof_bytes(), u, next};
  }

  struct Verified {
    std::optional<IpError> result;
    F u;
    F next;              // the verifier's next challenge after the argument
    size_t remaining;    // proof bytes left unread
  };

  // The verifier's side into the given batch; adds nothing for P.
  static Verified verify(GbpBatchVerifier<P>& batch, const ProofGenerators<P>& gens, const ScalarVector<F>& weights,
                         std::span<const uint8_t> proof, const F& w, const Context& context = kContext) {
    VerifierTranscript transcript(context, proof);
    const F u = transcript.template challenge<F>();
    const std::optional<IpError> result =
        statement(gens, weights, u, IpVerifierP<P>{w}).verify(batch, transcript);
    const size_t remaining = transcript.remaining();
    return {result, u, transcript.template challenge<F>(), remaining};
  }

  // verify, then the caller's pair (p_weight, p), then the closing check;
  // nothing when verify refuses the bytes.
  static std::optional<bool> check(const Generators<P>& set, const ProofGenerators<P>& gens,
                                   const ScalarVector<F>& weights, std::span<const uint8_t> proof, const F& w,
                                   const F& p_weight, const P& p, const Context& context = kContext) {
    GbpBatchVerifier<P> batch;
    if (verify(batch, gens, weights, proof, w, context).result.has_value()) return std::nullopt;
    batch.additional.emplace_back(p_weight, p);
    return set.verify(std::move(batch));
  }
};
TYPED_TEST_SUITE(InnerProductTest, Suites);

// Honest proofs over prefixes of one set of 64: 64*log2 J + 64 bytes, read
// completely, the transcripts still in step afterwards, and the batch
// closes; without P's terms it does not. All sizes queued into one batch
// also close together.
TYPED_TEST(InnerProductTest, HonestProofsVerify) {
  using F = typename TestFixture::F;
  using P = typename TestFixture::P;
  const Generators<P> set = TestFixture::small_set(64);
  DeterministicRandom rng(11);
  GbpBatchVerifier<P> shared;
  for (size_t j : {size_t{1}, size_t{2}, size_t{4}, size_t{64}}) {
    const ProofGenerators<P> gens = *set.reduce(j);
    const ScalarVector<F> gs = TestFixture::draws(rng, j);
    const ScalarVector<F> hs = TestFixture::draws(rng, j);
    const ScalarVector<F> weights = TestFixture::draws(rng, j);
    const F w = TestFixture::draw(rng);
    const auto proved = TestFixture::prove(gens, weights, gs, hs);
    EXPECT_EQ(proved.proof.size(), 64 * static_cast<size_t>(std::countr_zero(j)) + 64) << "J = " << j;
    const P p = TestFixture::opening(gens, gs, hs, weights, proved.u);

    GbpBatchVerifier<P> batch;
    const auto verified = TestFixture::verify(batch, gens, weights, proved.proof, w);
    ASSERT_EQ(verified.result, std::nullopt) << "J = " << j;
    EXPECT_EQ(verified.remaining, 0u);
    EXPECT_EQ(verified.next.to_repr(), proved.next.to_repr()) << "J = " << j;
    GbpBatchVerifier<P> without_p = batch;
    batch.additional.emplace_back(w, p);
    EXPECT_TRUE(set.verify(std::move(batch))) << "J = " << j;
    EXPECT_FALSE(set.verify(std::move(without_p))) << "J = " << j;

    ASSERT_EQ(TestFixture::verify(shared, gens, weights, proved.proof, w).result, std::nullopt);
    shared.additional.emplace_back(w, p);
  }
  EXPECT_TRUE(set.verify(std::move(shared)));
}

// J = 1: no rounds. The proof is the two witness entries; the verifier
// weights g_bold[0], h_bold[0] and g and adds no pairs.
TYPED_TEST(InnerProductTest, SingleEntryIsJustTheTwoScalars) {
  using F = typename TestFixture::F;
  using P = typename TestFixture::P;
  const Generators<P> set = TestFixture::small_set(1);
  const ProofGenerators<P> gens = *set.reduce(1);
  DeterministicRandom rng(12);
  const ScalarVector<F> gs = TestFixture::draws(rng, 1);
  const ScalarVector<F> hs = TestFixture::draws(rng, 1);
  const ScalarVector<F> weights = TestFixture::draws(rng, 1);
  const F w = TestFixture::draw(rng);
  const auto proved = TestFixture::prove(gens, weights, gs, hs);
  ASSERT_EQ(proved.proof.size(), 64u);
  EXPECT_TRUE(std::equal(proved.proof.begin(), proved.proof.begin() + 32, gs[0].to_repr().begin()));
  EXPECT_TRUE(std::equal(proved.proof.begin() + 32, proved.proof.end(), hs[0].to_repr().begin()));

  GbpBatchVerifier<P> batch;
  ASSERT_EQ(TestFixture::verify(batch, gens, weights, proved.proof, w).result, std::nullopt);
  const F& a = gs[0];
  const F& b = hs[0];
  ASSERT_EQ(batch.g_bold.size(), 1u);
  ASSERT_EQ(batch.h_bold.size(), 1u);
  EXPECT_EQ(batch.g_bold[0].to_repr(), (-(w * a)).to_repr());
  EXPECT_EQ(batch.h_bold[0].to_repr(), (-(w * b * weights[0])).to_repr());
  EXPECT_EQ(batch.g.to_repr(), (-(w * a * b * proved.u)).to_repr());
  EXPECT_TRUE(batch.h.is_zero().unwrap_u8() == 1);
  EXPECT_TRUE(batch.h_sum.empty());
  EXPECT_TRUE(batch.additional.empty());
}

// J = 2: one round. The round's points, its challenge (replayed on a fresh
// transcript), the folded scalars and every weight the verifier adds follow
// from the formulas with plain arithmetic.
TYPED_TEST(InnerProductTest, OneRoundFollowsItsFormulas) {
  using F = typename TestFixture::F;
  using P = typename TestFixture::P;
  const Generators<P> set = TestFixture::small_set(2);
  const ProofGenerators<P> gens = *set.reduce(2);
  DeterministicRandom rng(13);
  const ScalarVector<F> gs = TestFixture::draws(rng, 2);
  const ScalarVector<F> hs = TestFixture::draws(rng, 2);
  const ScalarVector<F> weights = TestFixture::draws(rng, 2);
  const F w = TestFixture::draw(rng);
  const auto proved = TestFixture::prove(gens, weights, gs, hs);
  const F& u = proved.u;
  ASSERT_EQ(proved.proof.size(), 128u);

  const P left = gens.g_bold(1) * gs[0] + gens.h_bold(0) * (weights[0] * hs[1]) + gens.g() * (gs[0] * hs[1] * u);
  const P right = gens.g_bold(0) * gs[1] + gens.h_bold(1) * (weights[1] * hs[0]) + gens.g() * (gs[1] * hs[0] * u);
  Transcript replay(kContext);
  (void)replay.template challenge<F>();
  replay.push_point(left);
  replay.push_point(right);
  const F e = replay.template challenge<F>();
  const F e_inv = e.invert().value;
  const F a = e * gs[0] + e_inv * gs[1];
  const F b = e_inv * hs[0] + e * hs[1];
  std::vector<uint8_t> expected;
  for (const Repr& item : {left.to_bytes(), right.to_bytes(), a.to_repr(), b.to_repr()}) {
    expected.insert(expected.end(), item.begin(), item.end());
  }
  EXPECT_EQ(to_hex(proved.proof.data(), proved.proof.size()), to_hex(expected));

  GbpBatchVerifier<P> batch;
  ASSERT_EQ(TestFixture::verify(batch, gens, weights, proved.proof, w).result, std::nullopt);
  ASSERT_EQ(batch.g_bold.size(), 2u);
  ASSERT_EQ(batch.h_bold.size(), 2u);
  EXPECT_EQ(batch.g_bold[0].to_repr(), (-(w * e_inv * a)).to_repr());
  EXPECT_EQ(batch.g_bold[1].to_repr(), (-(w * e * a)).to_repr());
  EXPECT_EQ(batch.h_bold[0].to_repr(), (-(w * e * b * weights[0])).to_repr());
  EXPECT_EQ(batch.h_bold[1].to_repr(), (-(w * e_inv * b * weights[1])).to_repr());
  EXPECT_EQ(batch.g.to_repr(), (-(w * a * b * u)).to_repr());
  ASSERT_EQ(batch.additional.size(), 2u);
  EXPECT_EQ(batch.additional[0].first.to_repr(), (w * e * e).to_repr());
  EXPECT_EQ(batch.additional[0].second.to_bytes(), left.to_bytes());
  EXPECT_EQ(batch.additional[1].first.to_repr(), (w * e_inv * e_inv).to_repr());
  EXPECT_EQ(batch.additional[1].second.to_bytes(), right.to_bytes());
}

// J = 8, 16 and 32: every round's points and the final scalars equal those
// of the textbook prover, replayed here with one scalar multiplication per
// weighted h_bold generator, per round term and per fold term. J = 8 never
// forms a folded generator, 16 forms them for its last round only, 32 also
// folds the formed ones.
TYPED_TEST(InnerProductTest, EveryRoundFollowsTheTextbookFolds) {
  using F = typename TestFixture::F;
  using P = typename TestFixture::P;
  const Generators<P> set = TestFixture::small_set(32);
  DeterministicRandom rng(17);
  for (size_t j : {size_t{8}, size_t{16}, size_t{32}}) {
    const ProofGenerators<P> gens = *set.reduce(j);
    const ScalarVector<F> gs = TestFixture::draws(rng, j);
    const ScalarVector<F> hs = TestFixture::draws(rng, j);
    const ScalarVector<F> weights = TestFixture::draws(rng, j);
    const auto proved = TestFixture::prove(gens, weights, gs, hs);

    std::vector<P> g_bold, h_bold;
    std::vector<F> a(gs.elements().begin(), gs.elements().end());
    std::vector<F> b(hs.elements().begin(), hs.elements().end());
    for (size_t i = 0; i < j; ++i) {
      g_bold.push_back(gens.g_bold(i));
      h_bold.push_back(gens.h_bold(i) * weights[i]);
    }
    const P product_generator = gens.g() * proved.u;
    Transcript replay(kContext);
    (void)replay.template challenge<F>();
    std::vector<uint8_t> expected;
    for (size_t n = j; n > 1; n /= 2) {
      const size_t m = n / 2;
      P left = P::identity();
      P right = P::identity();
      F left_cross = F::ZERO;
      F right_cross = F::ZERO;
      for (size_t i = 0; i < m; ++i) {
        left += g_bold[m + i] * a[i] + h_bold[i] * b[m + i];
        right += g_bold[i] * a[m + i] + h_bold[m + i] * b[i];
        left_cross += a[i] * b[m + i];
        right_cross += a[m + i] * b[i];
      }
      left += product_generator * left_cross;
      right += product_generator * right_cross;
      replay.push_point(left);
      replay.push_point(right);
      for (const Repr& item : {left.to_bytes(), right.to_bytes()}) expected.insert(expected.end(), item.begin(), item.end());
      const F e = replay.template challenge<F>();
      const F e_inv = e.invert().value;
      for (size_t i = 0; i < m; ++i) {
        g_bold[i] = g_bold[i] * e_inv + g_bold[m + i] * e;
        h_bold[i] = h_bold[i] * e + h_bold[m + i] * e_inv;
        a[i] = a[i] * e + a[m + i] * e_inv;
        b[i] = b[i] * e_inv + b[m + i] * e;
      }
    }
    for (const Repr& item : {a[0].to_repr(), b[0].to_repr()}) expected.insert(expected.end(), item.begin(), item.end());
    EXPECT_EQ(to_hex(proved.proof.data(), proved.proof.size()), to_hex(expected)) << "J = " << j;
  }
}

// Every single-bit change at either end of every byte of a two-round proof
// is refused: by a failed read or by the closing check. Both outcomes occur
// (a scalar's top bit makes it non-canonical; a point's parity bit still
// decodes).
TYPED_TEST(InnerProductTest, EveryCorruptedByteFails) {
  using F = typename TestFixture::F;
  using P = typename TestFixture::P;
  const Generators<P> set = TestFixture::small_set(4);
  const ProofGenerators<P> gens = *set.reduce(4);
  DeterministicRandom rng(14);
  const ScalarVector<F> gs = TestFixture::draws(rng, 4);
  const ScalarVector<F> hs = TestFixture::draws(rng, 4);
  const ScalarVector<F> weights = TestFixture::draws(rng, 4);
  const F w = TestFixture::draw(rng);
  const auto proved = TestFixture::prove(gens, weights, gs, hs);
  const P p = TestFixture::opening(gens, gs, hs, weights, proved.u);
  ASSERT_EQ(TestFixture::check(set, gens, weights, proved.proof, w, w, p), std::optional<bool>(true));

  size_t read_errors = 0;
  size_t failed_checks = 0;
  for (size_t pos = 0; pos < proved.proof.size(); ++pos) {
    for (uint8_t mask : {uint8_t{0x01}, uint8_t{0x80}}) {
      Vec<uint8_t> bad = proved.proof;
      bad[pos] ^= mask;
      const std::optional<bool> outcome = TestFixture::check(set, gens, weights, bad, w, w, p);
      ASSERT_NE(outcome, std::optional<bool>(true)) << "byte " << pos << " mask " << int{mask};
      (outcome.has_value() ? failed_checks : read_errors) += 1;
    }
  }
  EXPECT_GT(read_errors, 0u);
  EXPECT_GT(failed_checks, 0u);

  // Whole items replaced: 0xff... never decodes; zeros decode (the identity,
  // the scalar 0) and fail the check.
  for (size_t item = 0; item < proved.proof.size() / 32; ++item) {
    for (uint8_t fill : {uint8_t{0xff}, uint8_t{0x00}}) {
      Vec<uint8_t> bad = proved.proof;
      std::fill(bad.begin() + static_cast<std::ptrdiff_t>(32 * item),
                bad.begin() + static_cast<std::ptrdiff_t>(32 * item + 32), fill);
      const std::optional<bool> expected = fill == 0xff ? std::nullopt : std::optional<bool>(false);
      EXPECT_EQ(TestFixture::check(set, gens, weights, bad, w, w, p), expected)
          << "item " << item << " fill " << int{fill};
    }
  }
}

// A proof cut short anywhere is refused. The weight lists are extended
// before any read; the round pairs are added only once every round was
// read, and stay when a final scalar is missing.
TYPED_TEST(InnerProductTest, TruncatedProofsAreReadErrors) {
  using F = typename TestFixture::F;
  using P = typename TestFixture::P;
  const Generators<P> set = TestFixture::small_set(4);
  const ProofGenerators<P> gens = *set.reduce(4);
  DeterministicRandom rng(15);
  const ScalarVector<F> weights = TestFixture::draws(rng, 4);
  const auto proved =
      TestFixture::prove(gens, weights, TestFixture::draws(rng, 4), TestFixture::draws(rng, 4));
  ASSERT_EQ(proved.proof.size(), 192u);
  struct Case {
    size_t length;
    size_t pairs_added;
  };
  const Case cases[] = {{0, 0}, {31, 0}, {32, 0}, {64, 0}, {127, 0}, {128, 4}, {159, 4}, {160, 4}, {191, 4}};
  for (const Case& c : cases) {
    GbpBatchVerifier<P> batch;
    const auto verified = TestFixture::verify(batch, gens, weights,
                                              std::span<const uint8_t>(proved.proof).first(c.length), F::ONE);
    EXPECT_EQ(verified.result, std::optional<IpError>(IpError{})) << "length " << c.length;
    EXPECT_EQ(batch.g_bold.size(), 4u);
    EXPECT_EQ(batch.h_bold.size(), 4u);
    EXPECT_EQ(batch.additional.size(), c.pairs_added) << "length " << c.length;
  }
}

// A proof that does not match what the verifier's caller holds fails the
// closing check, though it reads completely.
TYPED_TEST(InnerProductTest, MismatchedStatementOrWitnessFails) {
  using F = typename TestFixture::F;
  using P = typename TestFixture::P;
  const Generators<P> set = TestFixture::small_set(4);
  const ProofGenerators<P> gens = *set.reduce(4);
  DeterministicRandom rng(16);
  const ScalarVector<F> gs = TestFixture::draws(rng, 4);
  const ScalarVector<F> hs = TestFixture::draws(rng, 4);
  const ScalarVector<F> weights = TestFixture::draws(rng, 4);
  const F w = TestFixture::draw(rng);
  const F other = TestFixture::draw(rng);
  ScalarVector<F> gs_changed = gs;
  gs_changed[3] += F::ONE;
  ScalarVector<F> hs_changed = hs;
  hs_changed[0] += F::ONE;
  ScalarVector<F> weights_changed = weights;
  weights_changed[2] += F::ONE;
  const auto proved = TestFixture::prove(gens, weights, gs, hs);
  const F& u = proved.u;
  const P p = TestFixture::opening(gens, gs, hs, weights, u);

  struct Case {
    const char* what;
    Vec<uint8_t> proof;
    const ScalarVector<F>* verifier_weights;
    F p_weight;
    P p;
    Context context;
  };
  Context other_context = kContext;
  other_context[31] ^= 1;
  const Case cases[] = {
      {"proof of another g_bold witness", TestFixture::prove(gens, weights, gs_changed, hs).proof, &weights, w, p,
       kContext},
      {"proof of another h_bold witness", TestFixture::prove(gens, weights, gs, hs_changed).proof, &weights, w, p,
       kContext},
      {"P of another witness", proved.proof, &weights, w, TestFixture::opening(gens, gs_changed, hs, weights, u),
       kContext},
      {"P with another product scalar", proved.proof, &weights, w,
       TestFixture::opening(gens, gs, hs, weights, u + F::ONE), kContext},
      {"verifier with other h_bold weights", proved.proof, &weights_changed, w, p, kContext},
      {"P under another weight", proved.proof, &weights, other, p, kContext},
      {"another transcript history", proved.proof, &weights, w, p, other_context},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TestFixture::check(set, gens, *c.verifier_weights, c.proof, w, c.p_weight, c.p, c.context),
              std::optional<bool>(false))
        << c.what;
  }
}

// The argument adds to a batch that already holds weights: entries below J
// grow by exactly what an empty batch receives, entries past J, h_sum, h
// and earlier pairs stay as they were.
TYPED_TEST(InnerProductTest, VerifyAddsToWhatTheBatchHolds) {
  using F = typename TestFixture::F;
  using P = typename TestFixture::P;
  constexpr size_t j = 4;
  const Generators<P> set = TestFixture::small_set(8);
  const ProofGenerators<P> gens = *set.reduce(j);
  DeterministicRandom rng(17);
  const ScalarVector<F> weights = TestFixture::draws(rng, j);
  const F w = TestFixture::draw(rng);
  const auto proved =
      TestFixture::prove(gens, weights, TestFixture::draws(rng, j), TestFixture::draws(rng, j));

  GbpBatchVerifier<P> fresh;
  ASSERT_EQ(TestFixture::verify(fresh, gens, weights, proved.proof, w).result, std::nullopt);

  GbpBatchVerifier<P> held;
  for (size_t i = 0; i < j + 3; ++i) held.g_bold.push_back(TestFixture::draw(rng));
  held.h_bold.push_back(TestFixture::draw(rng));
  held.h_sum.push_back(TestFixture::draw(rng));
  held.g = TestFixture::draw(rng);
  held.h = TestFixture::draw(rng);
  held.additional.emplace_back(TestFixture::draw(rng), TestFixture::multiple(99));
  GbpBatchVerifier<P> before = held;
  ASSERT_EQ(TestFixture::verify(held, gens, weights, proved.proof, w).result, std::nullopt);

  ASSERT_EQ(held.g_bold.size(), j + 3);
  for (size_t i = 0; i < j + 3; ++i) {
    const F expected = i < j ? before.g_bold[i] + fresh.g_bold[i] : before.g_bold[i];
    EXPECT_EQ(held.g_bold[i].to_repr(), expected.to_repr()) << "g_bold " << i;
  }
  ASSERT_EQ(held.h_bold.size(), j);
  EXPECT_EQ(held.h_bold[0].to_repr(), (before.h_bold[0] + fresh.h_bold[0]).to_repr());
  for (size_t i = 1; i < j; ++i) EXPECT_EQ(held.h_bold[i].to_repr(), fresh.h_bold[i].to_repr()) << "h_bold " << i;
  ASSERT_EQ(held.h_sum.size(), 1u);
  EXPECT_EQ(held.h_sum[0].to_repr(), before.h_sum[0].to_repr());
  EXPECT_EQ(held.h.to_repr(), before.h.to_repr());
  EXPECT_EQ(held.g.to_repr(), (before.g + fresh.g).to_repr());
  ASSERT_EQ(held.additional.size(), 1 + fresh.additional.size());
  EXPECT_EQ(held.additional[0].second.to_bytes(), before.additional[0].second.to_bytes());
  for (size_t k = 0; k < fresh.additional.size(); ++k) {
    EXPECT_EQ(held.additional[1 + k].first.to_repr(), fresh.additional[k].first.to_repr());
    EXPECT_EQ(held.additional[1 + k].second.to_bytes(), fresh.additional[k].second.to_bytes());
  }
}

// Statements need as many weights as generators, a power of two; witnesses
// two lists of one power-of-two length.
TYPED_TEST(InnerProductTest, StatementAndWitnessShapes) {
  using F = typename TestFixture::F;
  using P = typename TestFixture::P;
  const Generators<P> set = TestFixture::small_set(8);
  DeterministicRandom rng(18);
  const auto view = [&](size_t n) {
    return ProofGenerators<P>(set.g(), set.h(), set.g_bold().first(n), set.h_bold().first(n));
  };
  struct StatementCase {
    size_t generators, weights;
    bool ok;
  };
  const StatementCase statements[] = {{1, 1, true}, {4, 4, true}, {8, 8, true}, {3, 3, false},
                                      {0, 0, false}, {8, 4, false}, {4, 8, false}, {4, 3, false}};
  for (const StatementCase& c : statements) {
    const IpStatementResult<TypeParam> made = IpStatement<TypeParam>::new_(
        view(c.generators), TestFixture::draws(rng, c.weights), F::ONE, IpVerifierP<P>{F::ONE});
    EXPECT_EQ(std::holds_alternative<IpStatement<TypeParam>>(made), c.ok)
        << c.generators << " generators, " << c.weights << " weights";
  }

  struct WitnessCase {
    size_t g_len, h_len;
    bool ok;
  };
  const WitnessCase witnesses[] = {{1, 1, true}, {4, 4, true}, {4, 2, false}, {2, 4, false}, {3, 3, false},
                                   {0, 0, false}};
  for (const WitnessCase& c : witnesses) {
    EXPECT_EQ(IpWitness<F>::new_(TestFixture::draws(rng, c.g_len), TestFixture::draws(rng, c.h_len)).has_value(),
              c.ok)
        << c.g_len << " and " << c.h_len;
  }
}

// A witness of another length than the generator count (more entries than
// generators, or fewer) is refused before the transcript changes.
TYPED_TEST(InnerProductTest, ProveRefusesAWitnessOfAnotherLength) {
  using F = typename TestFixture::F;
  using P = typename TestFixture::P;
  const Generators<P> set = TestFixture::small_set(8);
  const ProofGenerators<P> gens = *set.reduce(4);
  DeterministicRandom rng(19);
  for (size_t witness_len : {size_t{8}, size_t{2}}) {
    Transcript transcript(kContext);
    Transcript untouched(kContext);
    std::optional<IpWitness<F>> witness =
        IpWitness<F>::new_(TestFixture::draws(rng, witness_len), TestFixture::draws(rng, witness_len));
    ASSERT_TRUE(witness.has_value());
    EXPECT_EQ(TestFixture::statement(gens, TestFixture::draws(rng, 4), F::ONE, IpProverP<P>{P::generator()})
                  .prove(transcript, std::move(*witness)),
              std::optional<IpError>(IpError{}))
        << "witness of " << witness_len;
    EXPECT_EQ(transcript.template challenge<F>().to_repr(), untouched.template challenge<F>().to_repr());
    EXPECT_TRUE(std::move(transcript).into_proof_bytes().empty());
  }
}

// Each side refuses the other side's form of P as misuse.
TYPED_TEST(InnerProductTest, TheOtherSidesFormOfPIsFatal) {
  using F = typename TestFixture::F;
  using P = typename TestFixture::P;
  const Generators<P> set = TestFixture::small_set(2);
  const ProofGenerators<P> gens = *set.reduce(2);
  DeterministicRandom rng(20);
  const ScalarVector<F> weights = TestFixture::draws(rng, 2);
  const auto proved =
      TestFixture::prove(gens, weights, TestFixture::draws(rng, 2), TestFixture::draws(rng, 2));
  EXPECT_DEATH(
      {
        GbpBatchVerifier<P> batch;
        VerifierTranscript transcript(kContext, proved.proof);
        (void)TestFixture::statement(gens, weights, F::ONE, IpProverP<P>{P::generator()}).verify(batch, transcript);
      },
      PanicText("inner_product.h", "verifying with the prover's P"));
  EXPECT_DEATH(
      {
        Transcript transcript(kContext);
        (void)TestFixture::statement(gens, weights, F::ONE, IpVerifierP<P>{F::ONE})
            .prove(transcript, *IpWitness<F>::new_(weights, weights));
      },
      PanicText("inner_product.h", "proving with the verifier's P"));
}

}  // namespace
}  // namespace fcmp::test
