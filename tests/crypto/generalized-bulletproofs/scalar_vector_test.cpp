// Scalar vectors: element-wise arithmetic, inner products and powers against
// Python integers, storage reuse of the consumed operand, the power-of-two
// split and the fatal index and length checks.
#include "crypto/generalized-bulletproofs/scalar_vector.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <list>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "crypto/ed25519/field_element.h"
#include "crypto/ed25519/panic_text.h"
#include "crypto/helioselene/field.h"
#include "support/test_support.h"

namespace {

using fcmp::ScalarVector;
using fcmp::SecretVec;
using fcmp::test::PanicText;

// FieldName gives each field the tag used in the fixture's second column. MatchesPythonVectors
// skips every record whose tag differs from it. Only these two specializations exist, so the typed
// suite can only run on these two fields.
template <typename F>
struct FieldName;
template <>
struct FieldName<fcmp::FieldElement> {
  static constexpr const char* kName = "p";
};
template <>
struct FieldName<fcmp::HelioseleneField> {
  static constexpr const char* kName = "q";
};

template <typename F>
ScalarVector<F> vector(const std::string& list) {
  SecretVec<F> out;
  // "-" stands for the empty vector. Without this check it would reach decode_hex as if it were
  // one element.
  if (list == "-") return ScalarVector<F>(std::move(out));
  std::istringstream in(list);
  std::string item;
  while (std::getline(in, item, ',')) out.push_back(fcmp::test::decode_hex<F>(item));
  return ScalarVector<F>(std::move(out));
}

template <typename F>
std::string hex(const F& f) {
  const fcmp::Repr r = f.to_repr();
  return fcmp::test::to_hex(r.data(), r.size());
}

template <typename F>
std::string hex(const ScalarVector<F>& v) {
  // Uses the same format as the fixture (comma-separated hex, "-" when empty), so results compare
  // to the expected column as plain strings.
  if (v.empty()) return "-";
  std::string out;
  for (const F& f : v) {
    if (!out.empty()) out += ',';
    out += hex(f);
  }
  return out;
}

template <typename F>
ScalarVector<F> small(std::initializer_list<uint64_t> values) {
  SecretVec<F> out;
  for (uint64_t v : values) out.push_back(F::from_u64(v));
  return ScalarVector<F>(std::move(out));
}

template <typename F>
class ScalarVectorTest : public ::testing::Test {};
using Fields = ::testing::Types<fcmp::FieldElement, fcmp::HelioseleneField>;
TYPED_TEST_SUITE(ScalarVectorTest, Fields);

// Every record of the Python file for this field. The element-wise results
// must also come back in the storage of the consumed left operand.
TYPED_TEST(ScalarVectorTest, MatchesPythonVectors) {
  using F = TypeParam;
  // Counts the records per operation, so the final loop fails if the fixture has no record of some
  // operation for this field.
  std::map<std::string, int> seen;
  for (const auto& rec : fcmp::test::read_fixture("scalar_vector.txt")) {
    // Each record has five columns: operation, field tag, two operands and the expected result.
    ASSERT_EQ(rec.size(), 5u);
    if (rec[1] != FieldName<F>::kName) continue;
    const std::string& op = rec[0];
    ++seen[op];
    SCOPED_TRACE(op + " " + rec[2] + " " + rec[3]);
    if (op == "powers") {
      // For powers, rec[2] is the base in hex and rec[3] is the count in decimal.
      EXPECT_EQ(hex(ScalarVector<F>::powers(fcmp::test::decode_hex<F>(rec[2]), std::stoul(rec[3]))), rec[4]);
      continue;
    }
    ScalarVector<F> left = vector<F>(rec[2]);
    const F* storage = left.elements().data();
    if (op == "inner") {
      const ScalarVector<F> right = vector<F>(rec[3]);
      EXPECT_EQ(hex(left.inner_product(right)), rec[4]);
      // Both inner-product entry points must give the same value on every record.
      EXPECT_EQ(hex(left.inner_product_without_length_checks(right)), rec[4]);
      continue;
    }
    ScalarVector<F> result;
    if (op == "scale") {
      result = std::move(left) * fcmp::test::decode_hex<F>(rec[3]);
    } else if (op == "sum") {
      result = std::move(left) + vector<F>(rec[3]);
    } else {
      // An unknown operation ends the test here instead of being run as a product.
      ASSERT_EQ(op, "product");
      result = std::move(left) * vector<F>(rec[3]);
    }
    EXPECT_EQ(hex(result), rec[4]);
    EXPECT_EQ(result.elements().data(), storage);
  }
  for (const char* op : {"sum", "product", "inner", "scale", "powers"}) EXPECT_GT(seen[op], 0) << op;
}

// A chain of element-wise operations, as in the folding of the inner-product
// argument (a1 * e + a2 * f), builds its result in the first vector's storage.
TYPED_TEST(ScalarVectorTest, ChainsReuseTheFirstOperandsStorage) {
  using F = TypeParam;
  ScalarVector<F> a1 = small<F>({1, 2, 3});
  const F* storage = a1.elements().data();
  // Worked: (1,2,3)*5 = (5,10,15) and (10,20,30)*7 = (70,140,210), which sum to (75,150,225). The
  // right operand is a temporary, so only a1's buffer can hold the result.
  const ScalarVector<F> folded = std::move(a1) * F::from_u64(5) + small<F>({10, 20, 30}) * F::from_u64(7);
  EXPECT_EQ(folded.elements().data(), storage);
  EXPECT_EQ(hex(folded), hex(small<F>({75, 150, 225})));
}

// The inner product reads any sequence convertible to scalars, stopping at
// the shorter side.
TYPED_TEST(ScalarVectorTest, InnerProductOverAnyScalarSequence) {
  using F = TypeParam;
  const ScalarVector<F> v = small<F>({2, 3, 5});
  const std::array<F, 2> two = {F::from_u64(7), F::from_u64(11)};
  // The array is shorter than v, so only two terms are used. The list is longer, so 23 is never
  // read. An empty vector gives zero.
  EXPECT_EQ(v.inner_product(two), F::from_u64(2 * 7 + 3 * 11));
  const std::list<F> list = {F::from_u64(13), F::from_u64(17), F::from_u64(19), F::from_u64(23)};
  EXPECT_EQ(v.inner_product(list), F::from_u64(2 * 13 + 3 * 17 + 5 * 19));
  EXPECT_EQ(ScalarVector<F>().inner_product(two), F::ZERO);
}

// Lengths and contents of both parts for every road of the split rule.
TYPED_TEST(ScalarVectorTest, SplitAtPowerOfTwo) {
  using F = TypeParam;
  struct Case {
    size_t len, first;
  };
  // first is the largest power of two strictly below len, and 0 when len is 0 or 1. For example 3
  // gives 2, 8 gives 4, and 9 gives 8.
  for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{3, 2}, Case{4, 2}, Case{5, 4}, Case{7, 4},
                       Case{8, 4}, Case{9, 8}, Case{16, 8}, Case{17, 16}}) {
    SCOPED_TRACE(c.len);
    SecretVec<F> elements;
    for (size_t i = 0; i < c.len; ++i) elements.push_back(F::from_u64(100 + i));
    ScalarVector<F> v(std::move(elements));
    const F* storage = v.elements().data();
    auto [first, rest] = std::move(v).split_at_power_of_two();
    ASSERT_EQ(first.size(), c.first);
    ASSERT_EQ(rest.size(), c.len - c.first);
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], F::from_u64(100 + i));
    for (size_t i = 0; i < rest.size(); ++i) EXPECT_EQ(rest[i], F::from_u64(100 + c.first + i));
    // Storage reuse is only checked when the first part has elements.
    if (c.first > 0) {
      EXPECT_EQ(first.elements().data(), storage);
    }
  }
}

using ScalarVectorDeathTest = ::testing::Test;

TEST(ScalarVectorDeathTest, IndexPastTheEndAndUnaddressableLengthAreFatal) {
  using F = fcmp::FieldElement;
  const ScalarVector<F> v = small<F>({1, 2});
  // Index 2 equals the length, the first index past the end.
  EXPECT_DEATH((void)v[2], PanicText("scalar_vector.h", "index out of bounds: the len is 2 but the index is 2"));
  // A count of SIZE_MAX cannot be allocated, so the call must panic with a capacity overflow.
  EXPECT_DEATH((void)ScalarVector<F>::powers(F::ONE, std::numeric_limits<size_t>::max()),
               PanicText("scalar_vector.h", "capacity overflow"));
}

}  // namespace
