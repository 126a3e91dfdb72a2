// Membership-proof geometry: generator counts, proof sizes (with the FCMP++
// sizes beside them), where sizes stop existing for this size_t, and reading
// a proof off a cursor. Expected sizes come from
// tests/vectors/gen_proof_sizes.py (Python integers).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "crypto/fcmps/curves.h"
#include "crypto/fcmps/fcmp.h"
#include "crypto/fcmps/fcmp_error.h"
#include "crypto/fcmps/tree_values.h"
#include "input-proofs/fcmp_plus_plus.h"
#include "support/test_support.h"

namespace {

using fcmp::ByteReader;
using fcmp::Fcmp;
using fcmp::FcmpPlusPlus;
using fcmp::IpaRows;
using fcmp::ReadError;
using fcmp::test::read_fixture;
using Record = std::vector<std::string>;

constexpr unsigned kSizeBits = std::numeric_limits<size_t>::digits;

std::optional<size_t> as_size(const std::string& text) {
  const unsigned long long v = std::stoull(text);
  if (v > std::numeric_limits<size_t>::max()) return std::nullopt;
  return static_cast<size_t>(v);
}

TEST(FcmpGeometry, LayerCurvesAndBranchWidths) {
  using namespace fcmp::layers;
  EXPECT_EQ(branch_width(0), 228u);
  EXPECT_EQ(branch_width(1), 18u);
  EXPECT_EQ(branch_width(2), 38u);
  EXPECT_EQ(branch_width(7), 18u);
  EXPECT_TRUE(root_on_selene(1));
  EXPECT_FALSE(root_on_selene(2));
  EXPECT_TRUE(root_on_selene(7));
  // L = 1: the leaf branch is the root; L = 2: one Selene branch per input
  // below a Helios root.
  EXPECT_EQ(selene_branches_per_input(1), 0u);
  EXPECT_EQ(helios_branches_per_input(1), 0u);
  EXPECT_EQ(selene_branches_per_input(2), 1u);
  EXPECT_EQ(helios_branches_per_input(2), 0u);
  EXPECT_EQ(selene_branches_per_input(7), 3u);
  EXPECT_EQ(helios_branches_per_input(7), 3u);
}

TEST(FcmpGeometry, IpaRowsIncludingNoLayers) {
  size_t seen = 0;
  for (const Record& r : read_fixture("proof_sizes.txt")) {
    if (r.at(0) != "rows") continue;
    ++seen;
    const size_t n = *as_size(r.at(1)), layers = *as_size(r.at(2));
    const std::optional<IpaRows> rows = Fcmp::ipa_rows(n, layers);
    ASSERT_TRUE(rows) << n << " " << layers;
    EXPECT_EQ(*rows, (IpaRows{*as_size(r.at(3)), *as_size(r.at(4))})) << n << " " << layers;
  }
  EXPECT_GT(seen, 0u);
}

// The one test of counts against the generator sets, at the last count
// each layer count fits and one past it, and where no rows exist; on a
// 32-bit size_t the counts it cannot hold are skipped.
TEST(FcmpGeometry, IpaRowsWithinTheGenerators) {
  size_t seen = 0;
  for (const Record& r : read_fixture("proof_sizes.txt")) {
    if (r.at(0) != "within") continue;
    const std::optional<size_t> n = as_size(r.at(1)), layers = as_size(r.at(2));
    if (!n || !layers) continue;
    ++seen;
    const std::optional<IpaRows> rows =
        Fcmp::ipa_rows_within(*n, *layers, IpaRows{size_t{1} << 16, size_t{1} << 15});
    EXPECT_EQ(rows.has_value(), r.at(3) == "1") << *n << " " << *layers;
    if (rows) {
      EXPECT_EQ(rows, Fcmp::ipa_rows(*n, *layers));
    }
  }
  EXPECT_GT(seen, 12u);
}

// The worked sizes, zero inputs, no layers, and the counts just inside and
// just past the limits of this size_t; none of them ends the process.
TEST(FcmpGeometry, ProofSizesAndTheirLimits) {
  size_t seen = 0;
  for (const Record& r : read_fixture("proof_sizes.txt")) {
    if (r.at(0) != "size" || std::stoul(r.at(3)) != kSizeBits) continue;
    const std::optional<size_t> n = as_size(r.at(1)), layers = as_size(r.at(2));
    if (!n || !layers) continue;
    ++seen;
    const std::optional<size_t> membership = Fcmp::proof_size(*n, *layers);
    const std::optional<size_t> total = FcmpPlusPlus::proof_size(*n, *layers);
    if (r.at(4) == "-") {
      EXPECT_FALSE(membership) << *n << " " << *layers;
      EXPECT_FALSE(total) << *n << " " << *layers;
    } else {
      EXPECT_EQ(membership, as_size(r.at(4))) << *n << " " << *layers;
      EXPECT_EQ(total, as_size(r.at(5))) << *n << " " << *layers;
    }
  }
  EXPECT_GT(seen, 20u);
}

// The root keeps the point's in-memory bytes; only tag 0 is Selene.
TEST(TreeRoot, TagsAndPoints) {
  const fcmp::HeliosPoint h = fcmp::HeliosPoint::generator().double_();
  const fcmp::SelenePoint s = fcmp::SelenePoint::generator().double_();
  fcmp::TreeRoot root = fcmp::TreeRoot::helios(h);
  EXPECT_FALSE(root.is_selene());
  EXPECT_EQ(std::memcmp(root.point.data(), &h, sizeof(h)), 0);
  EXPECT_TRUE(root.helios_point().ct_eq(h).unwrap_u8() == 1);
  root.tag = 7;
  EXPECT_FALSE(root.is_selene());
  root = fcmp::TreeRoot::selene(s);
  EXPECT_TRUE(root.is_selene());
  EXPECT_TRUE(root.selene_point().ct_eq(s).unwrap_u8() == 1);
}

// The variants keep their declaration order, which callers may store.
TEST(FcmpError, VariantOrderAndPayloads) {
  using Kind = fcmp::FcmpError::Kind;
  const fcmp::FcmpError errors[] = {
      fcmp::FcmpError::read(fcmp::kUnexpectedEof),
      fcmp::FcmpError::point_is_identity(),
      fcmp::FcmpError::incorrect_blind_count(),
      fcmp::FcmpError::not_enough_generators(),
      fcmp::FcmpError::no_inputs_or_layers(),
      fcmp::FcmpError::statement(fcmp::StatementError::CommitmentOutOfRange),
      fcmp::FcmpError::prove(fcmp::AcError::NotEnoughGenerators),
      fcmp::FcmpError::verify(fcmp::AcError::Inconsistent),
  };
  for (size_t i = 0; i < std::size(errors); ++i) EXPECT_EQ(static_cast<size_t>(errors[i].kind), i);
  EXPECT_EQ(errors[0].kind, Kind::ReadError);
  EXPECT_STREQ(errors[0].read_error.message, "failed to fill whole buffer");
  EXPECT_EQ(errors[5].statement_error, fcmp::StatementError::CommitmentOutOfRange);
  EXPECT_EQ(errors[6].ac_error, fcmp::AcError::NotEnoughGenerators);
  EXPECT_EQ(errors[7].ac_error, fcmp::AcError::Inconsistent);
}

constexpr size_t kSize11 = 3136;  // one input, one layer

std::vector<uint8_t> patterned(size_t len) {
  std::vector<uint8_t> bytes(len);
  for (size_t i = 0; i < len; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
  return bytes;
}

TEST(FcmpRead, WholeProofsLeaveTrailingBytes) {
  for (size_t extra : {size_t{0}, size_t{10}}) {
    const std::vector<uint8_t> bytes = patterned(kSize11 + extra);
    ByteReader reader{bytes.data(), bytes.size()};
    auto read = Fcmp::read(reader, 1, 1);
    ASSERT_TRUE(std::holds_alternative<Fcmp>(read)) << extra;
    const Fcmp& proof = std::get<Fcmp>(read);
    ASSERT_EQ(proof.proof.size(), kSize11 - 64);
    EXPECT_TRUE(std::equal(proof.proof.begin(), proof.proof.end(), bytes.begin()));
    EXPECT_TRUE(std::equal(proof.root_blind_pok.begin(), proof.root_blind_pok.end(),
                           bytes.begin() + (kSize11 - 64)));
    EXPECT_EQ(reader.remaining, extra);
    EXPECT_EQ(reader.data, bytes.data() + kSize11);
  }
}

// Short readers and counts without a size: an error, the reader empty, and
// nothing allocated for what the bytes cannot hold (a proof for 2^24 layers
// would be 2 GiB, for 2^40 layers 128 TiB).
TEST(FcmpRead, ShortReadersAndHugeCountsFailWithoutAllocating) {
  struct Case {
    size_t available;
    size_t n;
    size_t layers;
    bool sized;  // whether this size_t has a size for the counts
  };
  const std::vector<Case> cases = {
      {kSize11 - 64 - 1, 1, 1, true},  // one byte short in the body
      {kSize11 - 1, 1, 1, true},       // the body and 63 trailer bytes
      {0, 1, 1, true},
      {500, 1, size_t{1} << 23, true},
      {500, 1, size_t{1} << 24, kSizeBits == 64},
      {500, 1, 0, false},
      {kSize11, 1, 0, false},
      {500, 1, std::numeric_limits<size_t>::max(), false},
      {500, std::numeric_limits<size_t>::max(), 1, false},
      {500, 1864136, 1, kSizeBits == 64},
  };
  std::vector<Case> all = cases;
  if constexpr (kSizeBits == 64) {
    all.push_back({500, 1, size_t{1} << 40, true});
    all.push_back({500, size_t{1} << 32, 1, false});
  }
  for (const Case& c : all) {
    const std::vector<uint8_t> bytes = patterned(c.available);
    ByteReader reader{bytes.data(), bytes.size()};
    auto read = Fcmp::read(reader, c.n, c.layers);
    ASSERT_TRUE(std::holds_alternative<ReadError>(read)) << c.available << " " << c.n << " " << c.layers;
    const ReadError& error = std::get<ReadError>(read);
    if (c.sized) {
      EXPECT_EQ(error.kind, fcmp::ReadErrorKind::UnexpectedEof);
      EXPECT_STREQ(error.message, "failed to fill whole buffer");
    } else {
      EXPECT_EQ(error.kind, fcmp::ReadErrorKind::Other);
    }
    EXPECT_EQ(reader.remaining, 0u);
    EXPECT_EQ(reader.data, bytes.data() + bytes.size());
  }
}

}  // namespace
