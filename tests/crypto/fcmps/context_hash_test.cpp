// The context hash against hashlib's BLAKE2b-256 over the same bytes
// (tests/vectors/gen_context_hash.py).
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "crypto/fcmps/context_hash.h"
#include "support/test_support.h"

namespace fcmp {
namespace {

using test::decode_hex;
using test::from_hex;
using test::to_hex;

// Decodes a hex field into a fixed-size Repr; a length mismatch fails the test, but the copy is
// cut to fit and the rest stays zero so the row can still run.
Repr repr_from_hex(const std::string& hex) {
  const std::vector<uint8_t> bytes = from_hex(hex);
  Repr r{};
  EXPECT_EQ(bytes.size(), r.size());
  std::copy_n(bytes.begin(), std::min(bytes.size(), r.size()), r.begin());
  return r;
}

// A lone "-" stands for an empty list; otherwise fields are split at each comma and empty fields
// are kept, so "a,,b" gives "a", "" and "b".
std::vector<std::string> split(const std::string& list) {
  std::vector<std::string> out;
  if (list == "-") return out;
  size_t start = 0;
  for (size_t comma; (comma = list.find(',', start)) != std::string::npos; start = comma + 1) {
    out.push_back(list.substr(start, comma - start));
  }
  out.push_back(list.substr(start));
  return out;
}

// Each fixture row has eight fields: r[1] names the case, r[2]..r[4] build the hasher, r[5] is the
// nonce, r[6] the expected hex digest, and r[7] the coordinates, fed eight per add_input call.
TEST(ContextHash, MatchesHashlibOverTheSameBytes) {
  size_t cases = 0;
  for (const auto& r : test::read_fixture("context_hash.txt")) {
    ASSERT_EQ(r.size(), 8u);
    SCOPED_TRACE(r[1]);
    const std::vector<std::string> coords = split(r[7]);
    ASSERT_EQ(coords.size() % 8, 0u);

    ContextHasher hasher(r[2] == "1", repr_from_hex(r[3]), std::stoull(r[4]));
    for (size_t i = 0; i < coords.size(); i += 8) {
      std::array<FieldElement, 8> input;
      for (size_t k = 0; k < 8; ++k) input[k] = decode_hex<FieldElement>(coords[i + k]);
      hasher.add_input(input);
    }
    const Repr nonce = repr_from_hex(r[5]);
    const ContextDigest digest = std::move(hasher).finish(nonce);
    EXPECT_EQ(to_hex(digest.data(), digest.size()), r[6]);
    ++cases;
  }
  // Counting rows makes a shortened or empty fixture fail instead of passing silently.
  EXPECT_EQ(cases, 4u);
}

}  // namespace
}  // namespace fcmp
