// Generator sets: the order of Generators::new_'s checks, h_sum, the views
// that reduce cuts, and the closing check of a batch accumulator, for Helios
// and Selene through one typed suite.
//
// Every generator is a known small multiple k*B of the curve's generator B,
// made by repeated addition, so each expected point is one independent
// scalar multiplication.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "../ed25519/panic_text.h"
#include "crypto/generalized-bulletproofs/generators.h"
#include "crypto/helioselene/helios.h"
#include "crypto/helioselene/selene.h"

namespace fcmp::test {
namespace {

using PointTypes = ::testing::Types<HeliosPoint, SelenePoint>;

template <typename P>
std::string encoding(const P& point) {
  const Repr r = point.to_bytes();
  return std::string(r.begin(), r.end());
}

template <typename P>
P multiple(uint64_t k) {
  return P::generator() * P::Scalar::from_u64(k);
}

// k*B for k = first .. first + count - 1.
template <typename P>
Vec<P> run(uint64_t first, size_t count) {
  Vec<P> out;
  out.reserve(count);
  P point = multiple<P>(first);
  for (size_t i = 0; i < count; ++i) {
    out.push_back(point);
    point += P::generator();
  }
  return out;
}

// The standard test set of n generators per list: g = 1B, h = 2B,
// g_bold[i] = (3 + i)B, h_bold[i] = (3 + n + i)B.
template <typename P>
struct Layout {
  static uint64_t g_bold_k(size_t, size_t i) { return 3 + i; }
  static uint64_t h_bold_k(size_t n, size_t i) { return 3 + n + i; }
  static Generators<P> make(size_t n) {
    GeneratorsResult<P> r = Generators<P>::new_(multiple<P>(1), multiple<P>(2), run<P>(3, n), run<P>(3 + n, n));
    if (!std::holds_alternative<Generators<P>>(r)) ADD_FAILURE() << name(std::get<GeneratorsError>(r));
    return std::get<Generators<P>>(std::move(r));
  }
};

template <typename P>
class GeneratorsTest : public ::testing::Test {};
TYPED_TEST_SUITE(GeneratorsTest, PointTypes);

TEST(GeneratorsErrorTest, NamesAreTheVariantNames) {
  EXPECT_EQ(name(GeneratorsError::GBoldEmpty), "GBoldEmpty");
  EXPECT_EQ(name(GeneratorsError::DifferingGhBoldLengths), "DifferingGhBoldLengths");
  EXPECT_EQ(name(GeneratorsError::NotPowerOfTwo), "NotPowerOfTwo");
  EXPECT_EQ(name(GeneratorsError::IdentityPoint), "IdentityPoint");
  EXPECT_EQ(name(GeneratorsError::DuplicatedGenerator), "DuplicatedGenerator");
  EXPECT_EQ(static_cast<int>(GeneratorsError::GBoldEmpty), 0);
  EXPECT_EQ(static_cast<int>(GeneratorsError::DuplicatedGenerator), 4);
}

// Each case starts from a valid set of four and breaks it; the first failed
// check in order decides, whatever else is wrong later.
TYPED_TEST(GeneratorsTest, NewReportsTheFirstFailedCheck) {
  using P = TypeParam;
  struct Input {
    P g, h;
    Vec<P> g_bold, h_bold;
  };
  const P id = P::identity();
  // The identity as P - P and a point in another projective form: the checks
  // must go by value and encoding, not by memory image.
  const P id_computed = multiple<P>(9) - multiple<P>(9);
  const P five_reformed = (multiple<P>(5) + multiple<P>(100)) - multiple<P>(100);
  ASSERT_NE(std::memcmp(&five_reformed, &run<P>(3, 4)[2], sizeof(P)), 0);

  struct Case {
    const char* what;
    void (*edit)(Input&, const P& id, const P& id_computed, const P& five_reformed);
    GeneratorsError expected;
  };
  const Case cases[] = {
      {"both lists empty", [](Input& in, const P&, const P&, const P&) { in.g_bold.clear(), in.h_bold.clear(); },
       GeneratorsError::GBoldEmpty},
      {"g_bold empty, h_bold not; g is also the identity",
       [](Input& in, const P& id, const P&, const P&) { in.g_bold.clear(), in.g = id; },
       GeneratorsError::GBoldEmpty},
      {"lengths 2 and 4", [](Input& in, const P&, const P&, const P&) { in.g_bold.resize(2); },
       GeneratorsError::DifferingGhBoldLengths},
      {"lengths 3 and 3, g the identity",
       [](Input& in, const P& id, const P&, const P&) { in.g_bold.resize(3), in.h_bold.resize(3), in.g = id; },
       GeneratorsError::NotPowerOfTwo},
      {"g and h the identity", [](Input& in, const P& id, const P&, const P&) { in.g = id, in.h = id; },
       GeneratorsError::IdentityPoint},
      {"g the identity as P - P", [](Input& in, const P&, const P& idc, const P&) { in.g = idc; },
       GeneratorsError::IdentityPoint},
      {"h equal to g", [](Input& in, const P&, const P&, const P&) { in.h = in.g; },
       GeneratorsError::DuplicatedGenerator},
      {"h the identity", [](Input& in, const P&, const P& idc, const P&) { in.h = idc; },
       GeneratorsError::IdentityPoint},
      {"h_bold entry equal to a g_bold entry", [](Input& in, const P&, const P&, const P&) { in.h_bold[1] = in.g_bold[0]; },
       GeneratorsError::DuplicatedGenerator},
      {"h_bold entry equal to g_bold[2] in another projective form",
       [](Input& in, const P&, const P&, const P& five) { in.h_bold[3] = five; },
       GeneratorsError::DuplicatedGenerator},
      {"g_bold entry repeats h, a later h_bold entry is the identity",
       [](Input& in, const P& id, const P&, const P&) { in.g_bold[2] = in.h, in.h_bold[0] = id; },
       GeneratorsError::DuplicatedGenerator},
      {"g_bold identity before a g_bold duplicate",
       [](Input& in, const P& id, const P&, const P&) { in.g_bold[1] = id, in.g_bold[3] = in.g; },
       GeneratorsError::IdentityPoint},
      {"g_bold repeats itself", [](Input& in, const P&, const P&, const P&) { in.g_bold[3] = in.g_bold[0]; },
       GeneratorsError::DuplicatedGenerator},
      {"last h_bold entry the identity", [](Input& in, const P& id, const P&, const P&) { in.h_bold[3] = id; },
       GeneratorsError::IdentityPoint},
      {"h_bold repeats h_bold", [](Input& in, const P&, const P&, const P&) { in.h_bold[3] = in.h_bold[2]; },
       GeneratorsError::DuplicatedGenerator},
  };
  for (const Case& c : cases) {
    Input in{multiple<P>(1), multiple<P>(2), run<P>(3, 4), run<P>(7, 4)};
    c.edit(in, id, id_computed, five_reformed);
    const GeneratorsResult<P> r = Generators<P>::new_(in.g, in.h, std::move(in.g_bold), std::move(in.h_bold));
    ASSERT_TRUE(std::holds_alternative<GeneratorsError>(r)) << c.what;
    EXPECT_EQ(name(std::get<GeneratorsError>(r)), name(c.expected)) << c.what;
  }
}

// h_sum[k] is the sum of the first 2^k h_bold generators; the lists and the
// single generators are kept as given.
TYPED_TEST(GeneratorsTest, NewKeepsTheInputAndSumsPrefixes) {
  using P = TypeParam;
  for (size_t n : {size_t{1}, size_t{2}, size_t{8}, size_t{64}}) {
    const Generators<P> set = Layout<P>::make(n);
    EXPECT_EQ(encoding(set.g()), encoding(multiple<P>(1)));
    EXPECT_EQ(encoding(set.h()), encoding(multiple<P>(2)));
    ASSERT_EQ(set.g_bold().size(), n);
    ASSERT_EQ(set.h_bold().size(), n);
    for (size_t i : {size_t{0}, n - 1}) {
      EXPECT_EQ(encoding(set.g_bold()[i]), encoding(multiple<P>(Layout<P>::g_bold_k(n, i))));
      EXPECT_EQ(encoding(set.h_bold()[i]), encoding(multiple<P>(Layout<P>::h_bold_k(n, i))));
    }
    ASSERT_EQ(set.h_sum().size(), static_cast<size_t>(std::countr_zero(n)) + 1) << "n = " << n;
    for (size_t k = 0; k < set.h_sum().size(); ++k) {
      uint64_t total = 0;
      for (size_t i = 0; i < (size_t{1} << k); ++i) total += Layout<P>::h_bold_k(n, i);
      EXPECT_EQ(encoding(set.h_sum()[k]), encoding(multiple<P>(total))) << "n = " << n << ", k = " << k;
    }
  }
}

// A set of 2^10: the view's length for each row count, or none.
TYPED_TEST(GeneratorsTest, ReduceCutsPowerOfTwoPrefixes) {
  using P = TypeParam;
  constexpr size_t n = 1024;
  const Generators<P> set = Layout<P>::make(n);
  struct Case {
    size_t rows;
    std::optional<size_t> len;
  };
  const Case cases[] = {
      {0, 1}, {1, 1}, {2, 2}, {3, 4}, {128, 128}, {129, 256}, {512, 512}, {513, n}, {n, n},
      {n + 1, std::nullopt}, {size_t{1} << 30, std::nullopt}, {size_t{1} << 31, std::nullopt},
      {(size_t{1} << 31) + 1, std::nullopt}, {SIZE_MAX, std::nullopt}, {SIZE_MAX / 2 + 2, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<ProofGenerators<P>> view = set.reduce(c.rows);
    ASSERT_EQ(view.has_value(), c.len.has_value()) << "rows = " << c.rows;
    if (!view) continue;
    EXPECT_EQ(view->len(), *c.len) << "rows = " << c.rows;
    // The view borrows the set's own points.
    EXPECT_EQ(&view->g(), &set.g());
    EXPECT_EQ(&view->h(), &set.h());
    EXPECT_EQ(&view->g_bold(0), &set.g_bold()[0]);
    EXPECT_EQ(&view->h_bold(*c.len - 1), &set.h_bold()[*c.len - 1]);
  }
}

TYPED_TEST(GeneratorsTest, ViewIndexBeyondItsLengthIsFatal) {
  using P = TypeParam;
  const Generators<P> set = Layout<P>::make(256);
  const ProofGenerators<P> view = *set.reduce(100);
  EXPECT_DEATH(view.g_bold(128), PanicText("generators.h", "index out of bounds: the len is 128 but the index is 128"));
  EXPECT_DEATH(view.h_bold(200), PanicText("generators.h", "index out of bounds: the len is 128 but the index is 200"));
}

TYPED_TEST(GeneratorsTest, FreshAccumulatorVerifiesAndALoneTermDoesNot) {
  using P = TypeParam;
  const Generators<P> set = Layout<P>::make(4);
  EXPECT_TRUE(set.verify(GbpBatchVerifier<P>::new_()));
  EXPECT_GE(GbpBatchVerifier<P>().additional.capacity(), size_t{128});

  GbpBatchVerifier<P> lone;
  lone.additional.emplace_back(P::Scalar::ONE, multiple<P>(77));
  EXPECT_FALSE(set.verify(std::move(lone)));
}

// One weighted equation per kind of slot: weight s on the slot, and -s*k on
// the base point B where the slot's generator is k*B. Together they verify;
// any one weight off by one fails, which shows each weight meets its own
// generator.
TYPED_TEST(GeneratorsTest, VerifyPairsEveryWeightWithItsGenerator) {
  using P = TypeParam;
  using S = typename P::Scalar;
  constexpr size_t n = 8;
  const Generators<P> set = Layout<P>::make(n);
  const auto k_of = [](uint64_t k) { return S::from_u64(k); };
  const uint64_t h_sum2_k = Layout<P>::h_bold_k(n, 0) + Layout<P>::h_bold_k(n, 1) + Layout<P>::h_bold_k(n, 2) +
                            Layout<P>::h_bold_k(n, 3);

  // slot -> (list, index, generator multiple)
  enum Slot { G, H, GBold, HBold, HSum, Additional };
  struct Term {
    Slot slot;
    size_t index;
    uint64_t k;
  };
  const std::vector<Term> terms = {
      {G, 0, 1},
      {H, 0, 2},
      {GBold, 0, Layout<P>::g_bold_k(n, 0)},
      {GBold, 5, Layout<P>::g_bold_k(n, 5)},
      {HBold, 7, Layout<P>::h_bold_k(n, 7)},
      {HSum, 2, h_sum2_k},
      {HSum, 3, h_sum2_k + Layout<P>::h_bold_k(n, 4) + Layout<P>::h_bold_k(n, 5) + Layout<P>::h_bold_k(n, 6) +
                    Layout<P>::h_bold_k(n, 7)},
      {Additional, 0, 1000},
  };
  const auto add_weight = [&](GbpBatchVerifier<P>& batch, const Term& t, const S& s) {
    const auto slot_of = [&](Vec<S>& list) -> S& {
      if (list.size() <= t.index) list.resize(t.index + 1, S::ZERO);
      return list[t.index];
    };
    switch (t.slot) {
      case G: batch.g += s; break;
      case H: batch.h += s; break;
      case GBold: slot_of(batch.g_bold) += s; break;
      case HBold: slot_of(batch.h_bold) += s; break;
      case HSum: slot_of(batch.h_sum) += s; break;
      case Additional: batch.additional.emplace_back(s, multiple<P>(t.k)); break;
    }
  };
  const auto build = [&](std::optional<size_t> broken) {
    GbpBatchVerifier<P> batch;
    for (size_t j = 0; j < terms.size(); ++j) {
      const S weight = k_of(31 * j + 5) * k_of(0x1234567);  // an equation's weight times its coefficient
      add_weight(batch, terms[j], broken == j ? weight + S::ONE : weight);
      batch.additional.emplace_back(-(weight * k_of(terms[j].k)), P::generator());
    }
    return batch;
  };

  EXPECT_TRUE(set.verify(build(std::nullopt)));
  for (size_t j = 0; j < terms.size(); ++j) EXPECT_FALSE(set.verify(build(j))) << "term " << j;
}

// Weights past the end of a generator list are dropped, whatever they are;
// a short list counts its missing entries as zero.
TYPED_TEST(GeneratorsTest, VerifyUsesOnlyTheCommonPrefixOfWeights) {
  using P = TypeParam;
  using S = typename P::Scalar;
  constexpr size_t n = 4;
  const Generators<P> set = Layout<P>::make(n);
  const S a = S::from_u64(0xabcdef);

  GbpBatchVerifier<P> batch;
  batch.g_bold.assign(n + 3, S::ONE);
  batch.g_bold[0] = a;
  for (size_t i = 0; i < n; ++i) {
    const S w = i == 0 ? a : S::ONE;
    batch.additional.emplace_back(-(w * S::from_u64(Layout<P>::g_bold_k(n, i))), P::generator());
  }
  batch.h_bold.assign(n + 1, S::ZERO);
  batch.h_bold[n] = a;
  batch.h_sum.assign(set.h_sum().size() + 2, S::ZERO);
  batch.h_sum.back() = a;
  batch.h_sum[1] = a;
  batch.additional.emplace_back(
      -(a * S::from_u64(Layout<P>::h_bold_k(n, 0) + Layout<P>::h_bold_k(n, 1))), P::generator());
  EXPECT_TRUE(set.verify(std::move(batch)));
}

}  // namespace
}  // namespace fcmp::test
