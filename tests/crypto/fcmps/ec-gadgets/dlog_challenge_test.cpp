// The discrete-log challenge against a Python replay of the transcript
// (hashlib BLAKE2b-512, Python integers), prover and verifier agreement, and
// with scripted transcripts: the parity bits, skipped candidates, the
// incomplete addition and the fatal cases.
#include "crypto/fcmps/ec-gadgets/dlog_challenge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "crypto/ed25519/panic_text.h"
#include "crypto/fcmps/ec-gadgets/dlog_test_support.h"
#include "crypto/generalized-bulletproofs/transcript.h"
#include "crypto/helioselene/ciphersuite.h"
#include "crypto/helioselene/helios.h"

namespace fcmp::test {
namespace {

template <typename I>
class DlogChallengeTest : public ::testing::Test {};
TYPED_TEST_SUITE(DlogChallengeTest, DlogInstances);

// The challenge over tables[0 .. N-1], N fixed by the call site.
template <typename T, typename F, typename P, size_t... Is>
auto challenge_over(T& transcript, const CurveCoefficients<F>& curve, const std::vector<GeneratorTable<F, P>>& tables,
                    std::index_sequence<Is...>) {
  return discrete_log_challenge(transcript, curve, tables[Is]...);
}
template <typename I, typename T>
auto challenge_over(T& transcript, const CurveCoefficients<typename I::Field>& curve,
                    const std::vector<typename I::Table>& tables) {
  EXPECT_EQ(tables.size(), I::kTables);
  return challenge_over(transcript, curve, tables, std::make_index_sequence<I::kTables>());
}

// A transcript that counts what is drawn from the one it wraps.
template <typename T>
struct CountingTranscript {
  T& inner;
  size_t byte_draws = 0;
  size_t field_draws = 0;
  ChallengeBytes challenge_bytes() {
    ++byte_draws;
    return inner.challenge_bytes();
  }
  template <typename F>
  F challenge() {
    ++field_draws;
    return inner.template challenge<F>();
  }
};

// A transcript that hands out given challenges.
template <typename F>
struct ScriptedTranscript {
  ChallengeBytes bytes{};
  std::vector<F> candidates;
  size_t drawn = 0;
  ChallengeBytes challenge_bytes() { return bytes; }
  template <typename G>
  G challenge() {
    static_assert(std::is_same_v<G, F>);
    if (drawn >= candidates.size()) {
      ADD_FAILURE() << "script exhausted";
      return candidates.back();
    }
    return candidates[drawn++];
  }
};

template <typename F>
bool has_point_at(const CurveCoefficients<F>& curve, const F& x) {
  return (x.square() * x + curve.a * x + curve.b).sqrt().is_some.unwrap_u8() == 1;
}

// The first `count` small x values that are, or are not, abscissae of points.
template <typename F>
std::vector<F> small_abscissae(const CurveCoefficients<F>& curve, bool valid, size_t count) {
  std::vector<F> out;
  for (uint64_t v = 2; out.size() < count; ++v) {
    if (has_point_at(curve, F::from_u64(v)) == valid) out.push_back(F::from_u64(v));
  }
  return out;
}

template <typename P>
std::string all_hex(const P& value) {
  return to_hex(reinterpret_cast<const uint8_t*>(&value), sizeof(P));
}

// Fresh transcripts on the fixture's contexts give the fixture's points,
// line, challenge points and challenged generators (four tables in the
// order given for Ed25519), draw one candidate x per fixture count, and leave
// the transcript where the oracle's is.
TYPED_TEST(DlogChallengeTest, MatchesTheTranscriptOracle) {
  using F = typename TypeParam::Field;
  const CurveCoefficients<F> curve = fixture_curve<F>(TypeParam::kName);
  size_t cases = 0;
  for (const auto& c : records("dlog_challenge.txt", "case")) {
    if (c[2] != TypeParam::kName) continue;
    const std::string& name = c[1];
    SCOPED_TRACE(name);
    ++cases;
    auto of_case = [&](const std::string& kind) {
      std::vector<std::vector<std::string>> out;
      for (const auto& r : records("dlog_challenge.txt", kind)) {
        if (r[1] == name) out.push_back(r);
      }
      return out;
    };

    std::vector<typename TypeParam::Table> tables;
    for (const auto& t : of_case("table")) {
      tables.push_back(TypeParam::Table::new_(curve, element<F>(t[3]), element<F>(t[4])));
    }
    const std::vector<uint8_t> context = from_hex(c[3]);
    Transcript transcript(std::span<const uint8_t, 32>(context.data(), 32));
    CountingTranscript<Transcript> counting{transcript};
    const auto [challenge, generators] = challenge_over<TypeParam>(counting, curve, tables);

    const auto drawn = of_case("drawn").at(0);
    EXPECT_EQ(counting.byte_draws, 1u);
    EXPECT_EQ(counting.field_draws, std::stoul(drawn[2]) + std::stoul(drawn[3]));

    const auto points = of_case("point");
    ASSERT_EQ(points.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(hex_of(challenge.challenge_points[k].x[0]), points[k][3]) << k;
      EXPECT_EQ(hex_of(challenge.challenge_points[k].y), points[k][4]) << k;
    }
    // C0 + C1 is C2 negated.
    const auto sum = dlog_challenge::incomplete_add(AffinePair<F>{element<F>(points[0][3]), element<F>(points[0][4])},
                                                    AffinePair<F>{element<F>(points[1][3]), element<F>(points[1][4])});
    ASSERT_TRUE(sum.has_value());
    EXPECT_EQ(hex_of(sum->x), points[2][3]);
    EXPECT_EQ(hex_of(-sum->y), points[2][4]);

    const auto line = of_case("line").at(0);
    EXPECT_EQ(hex_of(challenge.slope), line[2]);
    EXPECT_EQ(hex_of(challenge.intercept), line[3]);

    for (const auto& cp : of_case("cp")) {
      const auto& point = challenge.challenge_points[std::stoul(cp[2])];
      SCOPED_TRACE("challenge point " + cp[2]);
      const std::vector<std::string> got{hex_of(point.y), hex_of(point.two_y), hex_of(point.dy_dx),
                                         hex_of(point.scaled_slope_gap)};
      EXPECT_EQ(got, std::vector<std::string>(cp.begin() + 3, cp.begin() + 7));
      EXPECT_EQ(hex_of(point.x[1]), cp[8]);
      EXPECT_EQ(hex_of(point.yx.back()), cp[13]);
      EXPECT_EQ(hex_of(point.x_dy_dx.back()), cp[17]);
    }

    const auto gens = of_case("gens");
    ASSERT_EQ(gens.size(), TypeParam::kTables);
    for (size_t t = 0; t < gens.size(); ++t) {
      const auto& list = generators[t];
      F total = F::ZERO;
      for (const F& v : list) total += v;
      const std::vector<std::string> got{hex_of(list[0]), hex_of(list[1]), hex_of(list.back()), hex_of(total)};
      EXPECT_EQ(got, std::vector<std::string>(gens[t].begin() + 3, gens[t].end())) << "table " << t;
    }

    const ChallengeBytes next = transcript.challenge_bytes();
    EXPECT_EQ(to_hex(next.data(), next.size()), of_case("next").at(0)[2]);
  }
  // One case per parity pattern of C0 and C1.
  EXPECT_EQ(cases, 4u);
}

// A verifier that read the prover's items draws the identical challenge and
// is left in the identical state.
TYPED_TEST(DlogChallengeTest, ProverAndVerifierAgree) {
  using F = typename TypeParam::Field;
  const CurveCoefficients<F> curve = fixture_curve<F>(TypeParam::kName);
  const std::vector<typename TypeParam::Table> tables(TypeParam::kTables, fixture_table<TypeParam>());
  const std::array<uint8_t, 32> context{7, 7, 7};

  Transcript prover(context);
  prover.push_point(HeliosPoint::generator());
  prover.push_scalar(F::from_u64(42));
  const auto [prover_challenge, prover_generators] = challenge_over<TypeParam>(prover, curve, tables);
  const ChallengeBytes prover_next = prover.challenge_bytes();
  const Vec<uint8_t> proof = std::move(prover).into_proof_bytes();

  VerifierTranscript verifier(context, std::span<const uint8_t>(proof.data(), proof.size()));
  ASSERT_TRUE(verifier.read_point<Helios>().is_ok());
  if constexpr (std::is_same_v<F, FieldElement>) {
    ASSERT_TRUE(verifier.read_scalar<Selene>().is_ok());
  } else {
    ASSERT_TRUE(verifier.read_scalar<Helios>().is_ok());
  }
  const auto [verifier_challenge, verifier_generators] = challenge_over<TypeParam>(verifier, curve, tables);

  EXPECT_EQ(all_hex(prover_challenge), all_hex(verifier_challenge));
  EXPECT_EQ(all_hex(prover_generators), all_hex(verifier_generators));
  EXPECT_EQ(all_hex(prover_next), all_hex(verifier.challenge_bytes()));
}

// Bit 0 of the first challenge byte sets the parity of C0's y, bit 1 that of
// C1's; nothing else of the 64 bytes counts.
TYPED_TEST(DlogChallengeTest, OnlyTheTwoLowBitsOfTheFirstByteChooseTheSigns) {
  using F = typename TypeParam::Field;
  const CurveCoefficients<F> curve = fixture_curve<F>(TypeParam::kName);
  const std::vector<typename TypeParam::Table> tables(TypeParam::kTables, fixture_table<TypeParam>());
  const std::vector<F> xs = small_abscissae(curve, true, 2);

  for (uint8_t bits = 0; bits < 4; ++bits) {
    SCOPED_TRACE(int(bits));
    ScriptedTranscript<F> plain{{}, xs};
    plain.bytes[0] = bits;
    ScriptedTranscript<F> noisy{{}, xs};
    noisy.bytes.fill(0xa5);
    noisy.bytes[0] = static_cast<uint8_t>(0xfc | bits);

    const auto [challenge, generators] = challenge_over<TypeParam>(plain, curve, tables);
    EXPECT_EQ(challenge.challenge_points[0].y.is_odd().unwrap_u8(), bits & 1);
    EXPECT_EQ(challenge.challenge_points[1].y.is_odd().unwrap_u8(), (bits >> 1) & 1);
    EXPECT_TRUE(challenge.challenge_points[0].x[0] == xs[0]);
    EXPECT_TRUE(challenge.challenge_points[1].x[0] == xs[1]);
    // C2 is on the line and on the curve.
    for (const auto& point : challenge.challenge_points) {
      const F& x = point.x[0];
      EXPECT_TRUE(point.y == challenge.slope * x + challenge.intercept);
      EXPECT_TRUE(point.y.square() == x.square() * x + curve.a * x + curve.b);
    }

    const auto [noisy_challenge, noisy_generators] = challenge_over<TypeParam>(noisy, curve, tables);
    EXPECT_EQ(all_hex(challenge), all_hex(noisy_challenge));
    EXPECT_EQ(all_hex(generators), all_hex(noisy_generators));
  }
}

// Candidates without a point are passed over, each for one more challenge.
TYPED_TEST(DlogChallengeTest, SkipsAbscissaeWithoutAPoint) {
  using F = typename TypeParam::Field;
  const CurveCoefficients<F> curve = fixture_curve<F>(TypeParam::kName);
  const std::vector<typename TypeParam::Table> tables(TypeParam::kTables, fixture_table<TypeParam>());
  const std::vector<F> valid = small_abscissae(curve, true, 2);
  const std::vector<F> invalid = small_abscissae(curve, false, 3);

  ScriptedTranscript<F> direct{{}, valid};
  ScriptedTranscript<F> skipping{{}, {invalid[0], valid[0], invalid[1], invalid[2], valid[1]}};
  const auto expected = challenge_over<TypeParam>(direct, curve, tables);
  const auto got = challenge_over<TypeParam>(skipping, curve, tables);
  EXPECT_EQ(skipping.drawn, 5u);
  EXPECT_EQ(all_hex(expected), all_hex(got));
}

TEST(DlogChallengeTest, IncompleteAdditionRefusesEqualAbscissae) {
  using F = HelioseleneField;
  const AffinePair<F> g = fixture_generator<F>("selene");
  EXPECT_FALSE(dlog_challenge::incomplete_add(g, g).has_value());
  EXPECT_FALSE(dlog_challenge::incomplete_add(g, AffinePair<F>{g.x, -g.y}).has_value());
}

template <typename I>
class DlogChallengeDeathTest : public ::testing::Test {};
TYPED_TEST_SUITE(DlogChallengeDeathTest, DlogInstances);

TYPED_TEST(DlogChallengeDeathTest, EqualAbscissaeAndRowsOnTheLineAreFatal) {
  using F = typename TypeParam::Field;
  const CurveCoefficients<F> curve = fixture_curve<F>(TypeParam::kName);
  const std::vector<typename TypeParam::Table> tables(TypeParam::kTables, fixture_table<TypeParam>());
  const std::vector<F> xs = small_abscissae(curve, true, 2);

  // The same x twice, as the same point or its negation.
  for (uint8_t bits : {0, 2}) {
    auto same_x = [&] {
      ScriptedTranscript<F> script{{bits}, {xs[0], xs[0]}};
      challenge_over<TypeParam>(script, curve, tables);
    };
    EXPECT_DEATH(same_x(), PanicText("dlog_challenge.h", "randomly selected points shared an x coordinate"));
  }

  // A table row on the challenge line: the last table's generator is C0.
  ScriptedTranscript<F> script{{}, xs};
  const auto challenge = challenge_over<TypeParam>(script, curve, tables).first;
  std::vector<typename TypeParam::Table> with_c0 = tables;
  with_c0.back() = TypeParam::Table::new_(curve, challenge.challenge_points[0].x[0], challenge.challenge_points[0].y);
  auto row_on_line = [&] {
    ScriptedTranscript<F> again{{}, xs};
    challenge_over<TypeParam>(again, curve, with_c0);
  };
  EXPECT_DEATH(row_on_line(), PanicText("dlog_challenge.h", "trying to invert 0"));
}

// Wei25519 has a point of order two, (A/3, 0): sampled as C0 its 2y is 0.
TEST(DlogChallengeDeathTest, SampledPointWithZeroYIsFatal) {
  using F = FieldElement;
  const CurveCoefficients<F> curve = fixture_curve<F>("ed25519");
  const F a_over_3 = element<F>("5124adaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa2a");
  const std::vector<Ed25519Dlog::Table> tables(4, fixture_table<Ed25519Dlog>());
  auto zero_y = [&] {
    ScriptedTranscript<F> script{{}, {a_over_3, small_abscissae(curve, true, 1)[0]}};
    challenge_over<Ed25519Dlog>(script, curve, tables);
  };
  EXPECT_DEATH(zero_y(), PanicText("dlog_challenge.h", "trying to invert 0"));
}

}  // namespace
}  // namespace fcmp::test
