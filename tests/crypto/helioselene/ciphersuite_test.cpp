// The Helios and Selene suites' byte readers: values, error kinds and
// messages, and where the reader stands afterwards.
#include <gtest/gtest.h>

#include <cstring>

#include "crypto/helioselene/ciphersuite.h"
#include "point_vectors.h"

namespace fcmp::test {
namespace {

template <typename Suite>
class CiphersuiteTest : public ::testing::Test {
 protected:
  using F = typename Suite::F;
  using G = typename Suite::G;

  // The scalar modulus, little-endian, plus a signed offset.
  static std::vector<uint8_t> modulus_plus(int64_t offset) {
    const Repr n = repr_from_hex(point_records<G>("order")[0][0]);
    std::vector<uint8_t> out(n.begin(), n.end());
    int64_t carry = offset;
    for (size_t i = 0; i < out.size() && carry != 0; ++i) {
      const int64_t v = out[i] + carry;
      out[i] = static_cast<uint8_t>(v & 0xff);
      carry = v >> 8;  // arithmetic shift: -1 borrows
    }
    return out;
  }
};
using Suites = ::testing::Types<Helios, Selene>;
TYPED_TEST_SUITE(CiphersuiteTest, Suites);

void expect_error(const ReadError& e, ReadErrorKind kind, const char* message) {
  EXPECT_EQ(e.kind, kind);
  EXPECT_STREQ(e.message, message);
}

// Short input: both readers fail with UnexpectedEof and leave nothing.
TYPED_TEST(CiphersuiteTest, ShortInputConsumesEverything) {
  using Suite = TypeParam;
  const std::vector<uint8_t> bytes(31, 0);
  for (size_t len : {size_t{0}, size_t{1}, size_t{31}}) {
    ByteReader rf{bytes.data(), len};
    const auto f = Suite::read_F(rf);
    ASSERT_FALSE(f.is_ok());
    expect_error(f.error(), ReadErrorKind::UnexpectedEof, "failed to fill whole buffer");
    EXPECT_EQ(rf.remaining, 0u);
    EXPECT_EQ(rf.data, bytes.data() + len);

    ByteReader rg{bytes.data(), len};
    const auto g = Suite::read_G(rg);
    ASSERT_FALSE(g.is_ok());
    expect_error(g.error(), ReadErrorKind::UnexpectedEof, "failed to fill whole buffer");
    EXPECT_EQ(rg.remaining, 0u);
  }
}

// Scalars: the largest canonical value reads back; the modulus and above are
// rejected; success and rejection both consume exactly 32 bytes.
TYPED_TEST(CiphersuiteTest, ReadsScalarsStrictly) {
  using Suite = TypeParam;
  using F = typename Suite::F;
  const std::vector<uint8_t> all_ones(32, 0xff);
  std::vector<uint8_t> top_bit_clear = all_ones;
  top_bit_clear[31] = 0x7f;
  const struct {
    std::vector<uint8_t> bytes;
    bool ok;
  } cases[] = {{this->modulus_plus(-1), true},
               {this->modulus_plus(0), false},
               {this->modulus_plus(1), false},
               {top_bit_clear, false},
               {all_ones, false}};
  for (const auto& c : cases) {
    std::vector<uint8_t> stream = c.bytes;
    stream.insert(stream.end(), 8, 0xa5);
    ByteReader r{stream.data(), stream.size()};
    const ReadResult<F> got = Suite::read_F(r);
    SCOPED_TRACE(to_hex(c.bytes));
    EXPECT_EQ(r.remaining, 8u);
    EXPECT_EQ(r.data, stream.data() + 32);
    ASSERT_EQ(got.is_ok(), c.ok);
    if (c.ok) {
      EXPECT_EQ(to_hex(got.value().to_repr().data(), 32), to_hex(c.bytes));
    } else {
      expect_error(got.error(), ReadErrorKind::Other, "non-canonical scalar");
    }
  }
}

// The value read is the field's in-memory form: Montgomery for the Selene
// suite's FieldElement (1 is stored as 38), canonical for Helios.
TYPED_TEST(CiphersuiteTest, ScalarOneInMemory) {
  using Suite = TypeParam;
  using F = typename Suite::F;
  uint8_t one[32] = {1};
  ByteReader r{one, sizeof(one)};
  const ReadResult<F> got = Suite::read_F(r);
  ASSERT_TRUE(got.is_ok());
  uint8_t image[32];
  std::memcpy(image, &got.value(), 32);
  const uint8_t expected_low = std::is_same_v<Suite, Selene> ? 38 : 1;
  EXPECT_EQ(image[0], expected_low);
  for (int i = 1; i < 32; ++i) EXPECT_EQ(image[i], 0) << i;
}

// Points: a stream of identity, rejected, generator and a truncated tail.
TYPED_TEST(CiphersuiteTest, ReadsPointStream) {
  using Suite = TypeParam;
  using G = typename Suite::G;
  std::vector<uint8_t> stream(32, 0);  // identity
  std::vector<uint8_t> rejected(32, 0);
  rejected[31] = 0x80;  // zero x with the parity bit set
  stream.insert(stream.end(), rejected.begin(), rejected.end());
  const Repr gen = G::generator().to_bytes();
  stream.insert(stream.end(), gen.begin(), gen.end());
  stream.insert(stream.end(), 5, 0x01);

  ByteReader r{stream.data(), stream.size()};
  const ReadResult<G> first = Suite::read_G(r);
  ASSERT_TRUE(first.is_ok());
  EXPECT_EQ(image_hex(first.value()), image_hex(G::identity()));
  EXPECT_EQ(r.remaining, stream.size() - 32);

  const ReadResult<G> second = Suite::read_G(r);
  ASSERT_FALSE(second.is_ok());
  expect_error(second.error(), ReadErrorKind::Other, "invalid point");
  EXPECT_EQ(r.remaining, stream.size() - 64);

  const ReadResult<G> third = Suite::read_G(r);
  ASSERT_TRUE(third.is_ok());
  EXPECT_EQ(image_hex(third.value()), image_hex(G::generator()));
  EXPECT_EQ(r.remaining, 5u);

  const ReadResult<G> fourth = Suite::read_G(r);
  ASSERT_FALSE(fourth.is_ok());
  expect_error(fourth.error(), ReadErrorKind::UnexpectedEof, "failed to fill whole buffer");
  EXPECT_EQ(r.remaining, 0u);
  EXPECT_EQ(r.data, stream.data() + stream.size());
}

// read_G accepts exactly what the decoder accepts, on the oracle's table.
TYPED_TEST(CiphersuiteTest, PointReaderFollowsDecodingTable) {
  using Suite = TypeParam;
  using G = typename Suite::G;
  for (const auto& rec : point_records<G>("decode")) {
    const std::vector<uint8_t> bytes = from_hex(rec[0]);
    ByteReader r{bytes.data(), bytes.size()};
    const ReadResult<G> got = Suite::read_G(r);
    EXPECT_EQ(got.is_ok(), rec[1] != "invalid") << rec[0];
    if (!got.is_ok()) expect_error(got.error(), ReadErrorKind::Other, "invalid point");
    EXPECT_EQ(r.remaining, 0u);
  }
}

}  // namespace
}  // namespace fcmp::test
