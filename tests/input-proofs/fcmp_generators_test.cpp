// The Helios and Selene generator sets built from the embedded tables:
// their shape, the entries against tests/vectors/gen_generator_sets.py
// (Python integers and its own Keccak-256), the distinctness of every
// generator, the h_sum prefix sums, and the loader's fatal paths on
// doctored tables.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "crypto/ed25519/panic_text.h"
#include "input-proofs/fcmp_generators.h"
#include "multiexp/multiexp_curves.h"
#include "support/test_support.h"

namespace fcmp::test {
namespace {

using Record = std::vector<std::string>;

struct HeliosCase {
  using Point = HeliosPoint;
  static constexpr const char* kName = "Helios";
  static constexpr size_t kLength = kHeliosGeneratorsLength;
  static const Generators<Point>& set() { return HELIOS_FCMP_GENERATORS(); }
  static const AffineBytes& g() { return kHeliosG; }
  static const AffineBytes& h() { return kHeliosH; }
};

struct SeleneCase {
  using Point = SelenePoint;
  static constexpr const char* kName = "Selene";
  static constexpr size_t kLength = kSeleneGeneratorsLength;
  static const Generators<Point>& set() { return SELENE_FCMP_GENERATORS(); }
  static const AffineBytes& g() { return kSeleneG; }
  static const AffineBytes& h() { return kSeleneH; }
};

template <typename C>
class FcmpGeneratorsTest : public ::testing::Test {};
using Cases = ::testing::Types<HeliosCase, SeleneCase>;
TYPED_TEST_SUITE(FcmpGeneratorsTest, Cases);

std::vector<Record> records(const std::string& kind, const std::string& curve) {
  std::vector<Record> out;
  for (const Record& r : read_fixture("generator_sets.txt")) {
    if (r.at(0) == kind && r.at(1) == curve) out.push_back(r);
  }
  EXPECT_FALSE(out.empty()) << kind << " " << curve;
  return out;
}

// The affine coordinates as the fixture spells them.
template <typename Point>
std::string affine_hex(const Point& point) {
  const auto inverse = point.z.invert();
  EXPECT_EQ(inverse.is_some.unwrap_u8(), 1);
  return encode_hex(point.x * inverse.value) + " " + encode_hex(point.y * inverse.value);
}

TYPED_TEST(FcmpGeneratorsTest, ShapeEntriesAndDistinctness) {
  using Point = typename TypeParam::Point;
  const Generators<Point>& set = TypeParam::set();
  const size_t n = TypeParam::kLength;
  ASSERT_EQ(set.g_bold().size(), n);
  ASSERT_EQ(set.h_bold().size(), n);
  EXPECT_EQ(set.h_sum().size(), static_cast<size_t>(std::countr_zero(n)) + 1);
  EXPECT_EQ(&set, &TypeParam::set()) << "one instance per process";

  // The fixed g and h, and the entries the script recomputed: 0..63, every
  // 4096th and the last two of each list.
  for (const Record& r : records("fixed", TypeParam::kName)) {
    const Point& point = r.at(2) == "g" ? set.g() : set.h();
    EXPECT_EQ(affine_hex(point), r.at(3) + " " + r.at(4)) << r.at(2);
  }
  size_t compared = 0;
  for (const Record& r : records("entry", TypeParam::kName)) {
    const size_t i = std::stoul(r.at(3));
    const Point& point = r.at(2) == "g_bold" ? set.g_bold()[i] : set.h_bold()[i];
    EXPECT_EQ(affine_hex(point), r.at(4) + " " + r.at(5)) << r.at(2) << "[" << i << "]";
    ++compared;
  }
  EXPECT_EQ(compared, 2 * (64 + n / 4096 - 1 + 2));

  // Every generator is on the curve as made (Z = 1, affine coordinates
  // reduced), none is the identity, and all 2n + 2 encodings differ.
  std::vector<Repr> encodings{set.g().to_bytes(), set.h().to_bytes()};
  for (const auto list : {set.g_bold(), set.h_bold()}) {
    for (const Point& point : list) {
      ASSERT_TRUE(point.z == Point::Base::ONE);
      ASSERT_EQ(Point::from_xy(point.x, point.y).is_some.unwrap_u8(), 1);
      encodings.push_back(point.to_bytes_vartime());
    }
  }
  std::sort(encodings.begin(), encodings.end());
  EXPECT_EQ(std::adjacent_find(encodings.begin(), encodings.end()), encodings.end());
  EXPECT_NE(encodings.front(), Repr{}) << "the identity encodes as zero bytes";
}

// h_sum[k] is the sum of the first 2^k entries of h_bold, here by one
// multi-exponentiation with unit weights.
TYPED_TEST(FcmpGeneratorsTest, HSumHoldsThePrefixSums) {
  using Point = typename TypeParam::Point;
  using Scalar = typename Point::Scalar;
  const Generators<Point>& set = TypeParam::set();
  Vec<MultiexpPair<Point>> pairs;
  for (size_t k = 0; k < set.h_sum().size(); ++k) {
    const size_t end = size_t{1} << k;
    while (pairs.size() < end) pairs.emplace_back(Scalar::ONE, set.h_bold()[pairs.size()]);
    EXPECT_EQ(multiexp_vartime<Point>(pairs).to_bytes(), set.h_sum()[k].to_bytes()) << "k = " << k;
  }
  EXPECT_EQ(set.h_sum()[0].to_bytes(), set.h_bold()[0].to_bytes());
}

// A two-entry table from the fixture's first entries of each list, which a
// case then doctors.
template <typename C>
std::vector<uint8_t> small_table() {
  std::vector<uint8_t> table;
  for (const Record& r : records("entry", C::kName)) {
    if (std::stoul(r.at(3)) > 1) continue;
    for (const std::string& hex : {r.at(4), r.at(5)}) {
      const std::vector<uint8_t> bytes = from_hex(hex);
      table.insert(table.end(), bytes.begin(), bytes.end());
    }
  }
  EXPECT_EQ(table.size(), 4 * kGeneratorEntryBytes);
  return table;
}

template <typename Point>
Repr modulus_bytes() {
  // The modulus: the bytes of -1 = m - 1, plus one with carry.
  Repr r = (-Point::Base::ONE).to_repr();
  for (uint8_t& byte : r) {
    if (++byte != 0) break;
  }
  return r;
}

TYPED_TEST(FcmpGeneratorsTest, LoaderReadsATableAndStopsOnDoctoredEntries) {
  using Point = typename TypeParam::Point;
  const std::vector<uint8_t> good = small_table<TypeParam>();
  const Generators<Point> set = generators_from_table<Point>(TypeParam::g(), TypeParam::h(), good);
  ASSERT_EQ(set.g_bold().size(), 2u);
  EXPECT_EQ(set.g_bold()[1].to_bytes(), TypeParam::set().g_bold()[1].to_bytes());
  EXPECT_EQ(set.h_bold()[0].to_bytes(), TypeParam::set().h_bold()[0].to_bytes());

  const Repr modulus = modulus_bytes<Point>();
  const std::vector<uint8_t> entry_g = [] {
    std::vector<uint8_t> e(TypeParam::g().x.begin(), TypeParam::g().x.end());
    e.insert(e.end(), TypeParam::g().y.begin(), TypeParam::g().y.end());
    return e;
  }();
  struct Doctor {
    const char* what;
    size_t offset;                 // into the table
    std::vector<uint8_t> bytes;    // written there
    const char* message;
  };
  std::vector<uint8_t> wrong_y(good.begin() + 96, good.begin() + 128);
  wrong_y[0] ^= 1;
  const std::vector<Doctor> cases = {
      {"x is the modulus", 64, {modulus.begin(), modulus.end()}, "build script x wasn't reduced"},
      {"y is the modulus", 3 * 64 + 32, {modulus.begin(), modulus.end()}, "build script y wasn't reduced"},
      {"wrong y", 64 + 32, wrong_y, "generator from build script wasn't on-curve"},
      {"h_bold[1] repeats g_bold[1]", 3 * 64, {good.begin() + 64, good.begin() + 128}, "DuplicatedGenerator"},
      {"g_bold[0] is g", 0, entry_g, "DuplicatedGenerator"},
  };
  for (const Doctor& c : cases) {
    std::vector<uint8_t> table = good;
    std::copy(c.bytes.begin(), c.bytes.end(), table.begin() + static_cast<ptrdiff_t>(c.offset));
    EXPECT_DEATH(generators_from_table<Point>(TypeParam::g(), TypeParam::h(), table),
                 PanicText("fcmp_generators.cpp", c.message))
        << c.what;
  }
}

}  // namespace
}  // namespace fcmp::test
