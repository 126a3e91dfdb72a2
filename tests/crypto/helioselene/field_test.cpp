/*
 * Checks the Helioselene field type against an oracle fixture, against values fixed in the test,
 * and through its byte views, out-of-range inputs and batch inversion. Test values are built by
 * copying raw little-endian bytes straight into the object. Results are compared as the hex of
 * their to_repr bytes. That helper route relies on the in-memory form being the same 32
 * little-endian bytes as the representation, which ByteFormsAgree checks. Oracle records are
 * dispatched by operation name, and each known operation must appear in the fixture at least once.
 */
#include "crypto/helioselene/field.h"
#include "crypto/ed25519/batch_invert.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using fcmp::HelioseleneField;
using fcmp::test::from_hex;
using fcmp::test::to_hex;

// A field value from the little-endian hex of its 32 bytes, taken as is
// (no range check), the way a caller hands over an in-memory value.
HelioseleneField field(const std::string& le_hex) {
  const std::vector<uint8_t> bytes = from_hex(le_hex);
  // The length check is a non-fatal EXPECT because gtest's ASSERT macros can only be used in
  // functions returning void.
  EXPECT_EQ(bytes.size(), 32u);
  HelioseleneField f;
  // Copying bytes instead of calling from_repr skips any range check, so values at or above q can
  // be built, as OutOfRangeValuesAreHandled needs.
  std::memcpy(&f, bytes.data(), 32);
  return f;
}

// Results are compared through to_repr, the same byte form the fixture records use.
std::string hex(const HelioseleneField& f) {
  const fcmp::Repr r = f.to_repr();
  return to_hex(r.data(), r.size());
}

// Builds the 64-byte input that wide_reduce and from_uniform_bytes take, with the same non-fatal
// length check as field.
std::array<uint8_t, 64> wide(const std::string& le_hex) {
  const std::vector<uint8_t> bytes = from_hex(le_hex);
  EXPECT_EQ(bytes.size(), 64u);
  std::array<uint8_t, 64> out{};
  std::memcpy(out.data(), bytes.data(), out.size());
  return out;
}

// Little-endian hex of a value given most significant digit first.
std::string le_from_be(const std::string& be_hex) {
  // Left-pads to 64 digits, then emits byte pairs from the end. For example, "0102" becomes "0201"
  // followed by 60 zeros. Inputs must be at most 64 digits. The loop stops once i reaches 0, so
  // the unsigned index never wraps.
  std::string padded = std::string(64 - be_hex.size(), '0') + be_hex;
  std::string out;
  for (size_t i = padded.size(); i >= 2; i -= 2) out += padded.substr(i - 2, 2);
  return out;
}

// The modulus q, most significant digit first. kQMinus1 is q - 1, which is -1 in the field.
const std::string kQ = "7ffffffffffffffffffffffffffffffff735481d1969f317f9850b68df11df53";
const std::string kQMinus1 = "7ffffffffffffffffffffffffffffffff735481d1969f317f9850b68df11df52";

// Every record of the oracle file (Python integers) against the field.
TEST(HelioseleneFieldTest, MatchesOracleVectors) {
  // Counts records per operation so the check at the end can catch a fixture missing a whole
  // section, which would otherwise pass silently.
  std::map<std::string, int> seen;
  for (const auto& rec : fcmp::test::read_fixture("helioselene_field.txt")) {
    const std::string& op = rec[0];
    ++seen[op];
    // Tags every failure with the operation and its first operand, so a bad record can be found in
    // the fixture.
    SCOPED_TRACE(op + " " + rec[1]);
    if (op == "add" || op == "sub" || op == "mul") {
      ASSERT_EQ(rec.size(), 4u);
      const HelioseleneField a = field(rec[1]), b = field(rec[2]);
      const HelioseleneField r = op == "add" ? a + b : op == "sub" ? a - b : a * b;
      EXPECT_EQ(hex(r), rec[3]);
      // The compound-assignment forms must give the same result as the binary operators.
      HelioseleneField assigned = a;
      if (op == "add") assigned += b;
      if (op == "sub") assigned -= b;
      if (op == "mul") assigned *= b;
      EXPECT_EQ(hex(assigned), rec[3]);
    } else if (op == "neg" || op == "double" || op == "square") {
      ASSERT_EQ(rec.size(), 3u);
      const HelioseleneField a = field(rec[1]);
      const HelioseleneField r = op == "neg" ? -a : op == "double" ? a.double_() : a.square();
      EXPECT_EQ(hex(r), rec[2]);
    } else if (op == "invert" || op == "sqrt") {
      ASSERT_EQ(rec.size(), 4u);
      const HelioseleneField a = field(rec[1]);
      // The value is compared even when is_some is 0, so the fixture also fixes what invert and
      // sqrt return on failure. rec[3] is the expected 0/1 flag.
      const fcmp::CtOption<HelioseleneField> r = op == "invert" ? a.invert() : a.sqrt();
      EXPECT_EQ(hex(r.value), rec[2]);
      EXPECT_EQ(r.is_some.unwrap_u8(), std::stoi(rec[3]));
    } else if (op == "from_repr") {
      ASSERT_EQ(rec.size(), 3u);
      fcmp::Repr repr{};
      const std::vector<uint8_t> bytes = from_hex(rec[1]);
      std::memcpy(repr.data(), bytes.data(), repr.size());
      const fcmp::CtOption<HelioseleneField> r = HelioseleneField::from_repr(repr);
      EXPECT_EQ(hex(r.value), rec[1]) << "the value is returned unchanged";
      // Even when the flag is 0, the value was already required to be the input bytes, unreduced.
      EXPECT_EQ(r.is_some.unwrap_u8(), std::stoi(rec[2]));
    } else if (op == "wide_reduce") {
      ASSERT_EQ(rec.size(), 3u);
      const auto w = wide(rec[1]);
      EXPECT_EQ(hex(HelioseleneField::wide_reduce(w)), rec[2]);
      // from_uniform_bytes must agree with wide_reduce on the same 64 bytes.
      EXPECT_EQ(hex(HelioseleneField::from_uniform_bytes(w)), rec[2]);
    } else {
      ADD_FAILURE() << "unknown record " << op;
    }
  }
  // This list must name every operation dispatched above, or a missing fixture section goes
  // unnoticed.
  for (const char* op : {"add", "sub", "mul", "neg", "double", "square", "invert", "sqrt",
                         "from_repr", "wide_reduce"}) {
    EXPECT_GT(seen[op], 0) << op;
  }
}

// Values whose expectations are fixed independently of any oracle run.
TEST(HelioseleneFieldTest, DocumentedValues) {
  std::array<uint8_t, 64> all_ff;
  all_ff.fill(0xff);
  // Sixty-four 0xff bytes are 2^512 - 1. The expected residue is written most significant first
  // and converted.
  EXPECT_EQ(hex(HelioseleneField::wide_reduce(all_ff)),
            le_from_be("01353013924dd18556998d9ade2780f9b99bf30122b9b8343152e708175ed3a3"));

  struct SqrtCase {
    const char* name;
    std::string input_be, root_be;
    uint8_t valid;
  };
  // sqrt returns the even root. For 1 that is q - 1 (even, because q is odd) rather than 1. For 4
  // it is 2 rather than the odd q - 2. For the non-square -1, the value is still q - 1, but the
  // flag is 0.
  const SqrtCase cases[] = {
      {"zero", "0", "0", 1},
      {"one has the even root q-1", "1", kQMinus1, 1},
      {"four", "4", "2", 1},
      {"minus one is no square", kQMinus1, kQMinus1, 0},
  };
  for (const SqrtCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = field(le_from_be(c.input_be)).sqrt();
    EXPECT_EQ(hex(r.value), le_from_be(c.root_be));
    EXPECT_EQ(r.is_some.unwrap_u8(), c.valid);
  }

  const HelioseleneField big = HelioseleneField::from_u64(~uint64_t{0});
  // from_u64(2^64 - 1) sets exactly the two lowest 32-bit words to all ones, and the other six
  // stay zero.
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(big.value.word32(i), i < 2 ? 0xffffffffu : 0u) << i;
  EXPECT_EQ(HelioseleneField::ZERO, HelioseleneField::from_u64(0));
  EXPECT_EQ(HelioseleneField::ONE, HelioseleneField::from_u64(1));

  // debug_string prints the value as 64 uppercase hex digits, most significant first, inside the
  // type and Uint wrappers.
  EXPECT_EQ(debug_string(HelioseleneField::ONE),
            "HelioseleneField(Uint(0x" + std::string(63, '0') + "1))");
  EXPECT_EQ(debug_string(field(le_from_be(kQMinus1))),
            "HelioseleneField(Uint(0x7FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF735481D1969F317F9850B68DF11DF52))");
}

// random draws exactly two 32-byte blocks (low half first) and reduces them.
TEST(HelioseleneFieldTest, RandomReducesTwoDrawnHalves) {
  for (uint64_t seed : {1u, 7u, 12345u}) {
    fcmp::test::DeterministicRandom rng(seed);
    const HelioseleneField r = HelioseleneField::random(rng);
    // requests() records the size of each draw. random must ask for exactly two 32-byte blocks.
    ASSERT_EQ(rng.requests(), (std::vector<size_t>{32, 32}));
    ASSERT_EQ(rng.drawn.size(), 64u);
    std::array<uint8_t, 64> drawn{};
    std::memcpy(drawn.data(), rng.drawn.data(), drawn.size());
    // random must equal wide_reduce of the 64 bytes drawn, in the order drawn.
    EXPECT_EQ(r, HelioseleneField::wide_reduce(drawn));
  }
  fcmp::test::DeterministicRandom a(5), b(6);
  // Different seeds must give different elements, so the generator's output actually reaches the
  // value.
  EXPECT_NE(HelioseleneField::random(a), HelioseleneField::random(b));
}

// The in-memory form, the representation and the bit view are the same
// little-endian bytes; parity is bit 0.
TEST(HelioseleneFieldTest, ByteFormsAgree) {
  const HelioseleneField q_minus_1 = field(le_from_be(kQMinus1));
  const HelioseleneField x = field(le_from_be("5a0123456789abcdef00112233445566778899aabbccddeeff0f1e2d3c4b5a69"));
  for (const HelioseleneField& f : {q_minus_1, x, HelioseleneField::ONE}) {
    uint8_t image[32];
    std::memcpy(image, &f, sizeof image);
    const fcmp::Repr repr = f.to_repr();
    // The raw object image and to_repr must be byte-identical.
    EXPECT_EQ(0, std::memcmp(image, repr.data(), 32));
    const fcmp::LeBits bits = f.to_le_bits();
    // Bit i of to_le_bits is bit i % 8 of byte i / 8.
    for (size_t i = 0; i < 256; ++i) ASSERT_EQ(bits.bit(i), (image[i / 8] >> (i % 8)) & 1) << i;
    EXPECT_EQ(f.is_odd().unwrap_u8(), image[0] & 1);
  }
  // q - 1 ends in 0x52, which is even. x's lowest byte is 0x69, which is odd, so both parities are
  // covered.
  EXPECT_EQ(q_minus_1.is_odd().unwrap_u8(), 0);
  EXPECT_EQ(x.is_odd().unwrap_u8(), 1);
}

TEST(HelioseleneFieldTest, SelectionAndComparison) {
  const HelioseleneField a = HelioseleneField::from_u64(3), b = field(le_from_be(kQMinus1));
  EXPECT_EQ(HelioseleneField::conditional_select(a, b, fcmp::Choice::from_bit(0)), a);
  EXPECT_EQ(HelioseleneField::conditional_select(a, b, fcmp::Choice::from_bit(1)), b);
  EXPECT_EQ(a.ct_eq(a).unwrap_u8(), 1);
  EXPECT_EQ(a.ct_eq(b).unwrap_u8(), 0);
  // Equal except in the top limb.
  HelioseleneField c = a;
  // Flipping one bit in the top limb checks that ct_eq compares every limb, not only the low ones.
  // It also makes c non-zero.
  c.value.limbs[fcmp::U256::kLimbs - 1] ^= 1;
  EXPECT_EQ(a.ct_eq(c).unwrap_u8(), 0);
  EXPECT_EQ(HelioseleneField::ZERO.is_zero().unwrap_u8(), 1);
  EXPECT_EQ(c.is_zero().unwrap_u8(), 0);
}

// In-memory values not below q, which only a caller writing the bytes can
// make, must not crash or hang anything; products and wide reductions still
// reduce them, and neither a square root nor an inverse is reported for a
// value that is zero mod q.
TEST(HelioseleneFieldTest, OutOfRangeValuesAreHandled) {
  const HelioseleneField q = field(le_from_be(kQ));
  const HelioseleneField max = field(std::string(64, 'f'));
  // (2^256 - 1) mod q = 2d - 1.
  const std::string max_mod_q = le_from_be("11956fc5cd2c19d00cf5e92e41dc4159");
  // Multiplying by ONE forces a full reduction, so max must come out as its residue.
  EXPECT_EQ(hex(max * HelioseleneField::ONE), max_mod_q);
  EXPECT_EQ(hex(max.square()), hex(field(max_mod_q).square()));
  // q itself is zero mod q, so the product must be all zero bytes.
  EXPECT_EQ(hex(q * HelioseleneField::ONE), le_from_be("0"));

  const auto inv_q = q.invert();
  // An input that is zero mod q has no inverse. The flag is 0 and the value is exactly ZERO.
  EXPECT_EQ(inv_q.is_some.unwrap_u8(), 0);
  EXPECT_EQ(inv_q.value, HelioseleneField::ZERO);
  // invert reduces its input first, so max and its residue must have the same inverse.
  EXPECT_EQ(max.invert().value, field(max_mod_q).invert().value);
  EXPECT_EQ(max.sqrt().is_some.unwrap_u8(), 0);

  // The results are discarded. The loop only shows that these operations return on out-of-range
  // input.
  for (const HelioseleneField& v : {q, max}) {
    (void)(v + v), (void)(v - max), (void)(-v), (void)v.double_(), (void)v.is_odd();
  }
}

// Batch inversion over this field: zeros stay zero and do not disturb their
// neighbours, and the result is the inverse of the product of the non-zero
// elements.
TEST(HelioseleneFieldTest, BatchInversion) {
  const HelioseleneField two = HelioseleneField::from_u64(2), three = HelioseleneField::from_u64(3);
  std::vector<HelioseleneField> xs = {two, HelioseleneField::ZERO, three};
  // scratch starts filled with 99 to prove it is overwritten. Afterwards it holds the running
  // product of the non-zero elements before each index: 1 before 2, then 2, then 2 again, because
  // the zero is skipped.
  std::vector<HelioseleneField> scratch(3, HelioseleneField::from_u64(99));
  const HelioseleneField r = fcmp::invert_with_external_scratch<HelioseleneField>(xs, scratch);
  EXPECT_EQ(xs, (std::vector<HelioseleneField>{two.invert().value, HelioseleneField::ZERO,
                                               three.invert().value}));
  // The returned value is the inverse of the product of the non-zero inputs: 1/(2·3) = 1/6.
  EXPECT_EQ(r, HelioseleneField::from_u64(6).invert().value);
  EXPECT_EQ(scratch, (std::vector<HelioseleneField>{HelioseleneField::ONE, two, two}));

  // 258 elements, as the membership proof's preparation inverts, with zeros
  // at both ends and inside.
  fcmp::test::DeterministicRandom rng(9);
  std::vector<HelioseleneField> many(258);
  for (HelioseleneField& x : many) x = HelioseleneField::random(rng);
  // Zeros go at index 0, index 100 and the last index, so skipping is tested at both ends and
  // inside.
  many.front() = many[100] = many.back() = HelioseleneField::ZERO;
  std::vector<HelioseleneField> inverted = many;
  const HelioseleneField all = fcmp::batch_invert<HelioseleneField>(inverted);
  HelioseleneField product = HelioseleneField::ONE;
  for (size_t i = 0; i < many.size(); ++i) {
    if (many[i].is_zero().unwrap_u8()) {
      EXPECT_EQ(inverted[i], HelioseleneField::ZERO) << i;
      continue;
    }
    EXPECT_EQ(inverted[i] * many[i], HelioseleneField::ONE) << i;
    product *= many[i];
  }
  // all must invert the product of exactly the non-zero elements.
  EXPECT_EQ(all * product, HelioseleneField::ONE);

  std::vector<HelioseleneField> zeros(4, HelioseleneField::ZERO), empty;
  // With no non-zero elements the product is empty, so ONE is returned, and the all-zero input
  // stays unchanged.
  EXPECT_EQ(fcmp::batch_invert<HelioseleneField>(zeros), HelioseleneField::ONE);
  EXPECT_EQ(zeros, std::vector<HelioseleneField>(4, HelioseleneField::ZERO));
  EXPECT_EQ(fcmp::batch_invert<HelioseleneField>(empty), HelioseleneField::ONE);
}

}  // namespace
