// FieldElement on every target: the edge cases of the field, the two
// 32-byte forms, the debug text, how random elements are drawn, and
// precomputed results (tests/vectors/field25519.txt) for targets without
// GMP.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "crypto/ed25519/field_element.h"
#include "support/test_support.h"

namespace {

using fcmp::FieldElement;
using fcmp::Repr;
using fcmp::test::from_hex;

// Copies at most 32 bytes, so hex of the wrong length fails the expectation but still yields a
// zero-padded value instead of reading past the decoded bytes.
Repr repr_of_hex(const std::string& le_hex) {
  const std::vector<uint8_t> b = from_hex(le_hex);
  Repr r{};
  EXPECT_EQ(b.size(), r.size());
  std::memcpy(r.data(), b.data(), std::min(b.size(), r.size()));
  return r;
}

// The canonical element encoded by little-endian hex (must be valid).
FieldElement fe(const std::string& le_hex) {
  // from_repr is strict, so fe accepts only hex below p; anything else fails the expectation here.
  const auto d = FieldElement::from_repr(repr_of_hex(le_hex));
  EXPECT_EQ(d.is_some.unwrap_u8(), 1) << le_hex;
  return d.value;
}

FieldElement fe(uint64_t n) { return FieldElement::from_u64(n); }

Repr repr(const FieldElement& a) { return a.to_repr(); }

// Little-endian encodings: kP is p itself (low byte 0xed), so kPMinus1 and kPMinus2 are -1 and -2.
// kHalfOfPPlus1 is (p+1)/2, the inverse of 2, because 2 * (p+1)/2 = p+1 ≡ 1.
const std::string kPMinus1 = "ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f";
const std::string kPMinus2 = "ebffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f";
const std::string kP = "edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f";
const std::string kSqrtMinusOne = "b0a00e4a271beec478e42fad0618432fa7d7fb3d99004d2b0bdfc14f8024832b";
const std::string kHalfOfPPlus1 = "f7ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff3f";

// Copying the object's bytes reads the Montgomery form x * 2^256 mod p. Zero stays all-zero, and
// one becomes 0x26 = 38, because 2^256 = 2 * 2^255 ≡ 2 * 19. The loop checks that for these values
// the memory image never equals the canonical encoding.
TEST(FieldElementTest, InMemoryFormIsMontgomeryFormAndDiffersFromEncoding) {
  Repr zero_image, one_image;
  std::memcpy(zero_image.data(), &FieldElement::ZERO, 32);
  std::memcpy(one_image.data(), &FieldElement::ONE, 32);
  EXPECT_EQ(zero_image, Repr{});
  Repr expected_one{};
  expected_one[0] = 0x26;
  EXPECT_EQ(one_image, expected_one);
  EXPECT_EQ(repr(FieldElement::ZERO), Repr{});
  Repr one_encoding{};
  one_encoding[0] = 1;
  EXPECT_EQ(repr(FieldElement::ONE), one_encoding);
  for (const FieldElement& a : {fe(1), fe(2), fe(kPMinus1), fe(kSqrtMinusOne)}) {
    Repr image;
    std::memcpy(image.data(), &a, 32);
    EXPECT_NE(image, repr(a));
  }
}

// p, p + 1, a lone top bit and all ones are all at least p, so each must be refused. p - 1 is the
// largest value that round-trips.
TEST(FieldElementTest, DecodingIsStrict) {
  EXPECT_EQ(repr(fe(kPMinus1)), repr_of_hex(kPMinus1));
  Repr top_bit{};
  top_bit[31] = 0x80;
  Repr all_ones;
  all_ones.fill(0xff);
  Repr p_plus_one = repr_of_hex(kP);
  p_plus_one[0] = 0xee;
  for (const Repr& bad : {repr_of_hex(kP), p_plus_one, top_bit, all_ones}) {
    EXPECT_EQ(FieldElement::from_repr(bad).is_some.unwrap_u8(), 0) << fcmp::test::to_hex(bad.data(), 32);
  }
}

TEST(FieldElementTest, ArithmeticEdgeCases) {
  EXPECT_EQ(-FieldElement::ZERO, FieldElement::ZERO);
  EXPECT_EQ(repr(FieldElement::ZERO - FieldElement::ONE), repr_of_hex(kPMinus1));
  EXPECT_EQ(fe(kPMinus1) + FieldElement::ONE, FieldElement::ZERO);
  EXPECT_EQ(fe(kPMinus1).double_(), fe(kPMinus2));
  // (p-1)^2 = (-1)^2 = 1.
  EXPECT_EQ(fe(kPMinus1) * fe(kPMinus1), FieldElement::ONE);

  // Inverting zero reports no result and still returns zero as its value.
  const auto inv0 = FieldElement::ZERO.invert();
  EXPECT_EQ(inv0.is_some.unwrap_u8(), 0);
  EXPECT_EQ(inv0.value, FieldElement::ZERO);
  EXPECT_EQ(FieldElement::ONE.invert().value, FieldElement::ONE);
  EXPECT_EQ(fe(2).invert().value, fe(kHalfOfPPlus1));

  // An arbitrary nonzero element, so Fermat's a^(p-1) = 1 must hold for it. Zero to the power zero
  // is taken as one.
  const FieldElement a = fe(kSqrtMinusOne) + fe(12345);
  EXPECT_EQ(FieldElement::ZERO.pow(FieldElement::ZERO), FieldElement::ONE);
  EXPECT_EQ(a.pow(FieldElement::ZERO), FieldElement::ONE);
  EXPECT_EQ(a.pow(FieldElement::ONE), a);
  EXPECT_EQ(a.pow(fe(kPMinus1)), FieldElement::ONE);
  EXPECT_EQ(FieldElement::ZERO.pow(fe(kPMinus1)), FieldElement::ZERO);

  EXPECT_EQ(FieldElement::ONE.is_odd().unwrap_u8(), 1);
  EXPECT_EQ(fe(kPMinus1).is_odd().unwrap_u8(), 0);
  EXPECT_EQ(FieldElement::conditional_select(fe(5), fe(7), fcmp::Choice::from_bit(0)), fe(5));
  EXPECT_EQ(FieldElement::conditional_select(fe(5), fe(7), fcmp::Choice::from_bit(1)), fe(7));
}

// The root rule fixes which of the two roots sqrt returns. For 4 it gives p - 2 (that is -2), not
// 2, while for 9 it gives 3. For -1 it gives the kSqrtMinusOne constant.
TEST(FieldElementTest, SquareRootsFollowTheRootRule) {
  struct Case {
    FieldElement a;
    bool valid;
    FieldElement root;
  };
  const Case cases[] = {
      {FieldElement::ZERO, true, FieldElement::ZERO},
      {FieldElement::ONE, true, FieldElement::ONE},
      {fe(4), true, fe(kPMinus2)},
      {fe(9), true, fe(3)},
      {fe(kPMinus1), true, fe(kSqrtMinusOne)},
  };
  for (const Case& c : cases) {
    const auto s = c.a.sqrt();
    EXPECT_EQ(s.is_some.unwrap_u8(), c.valid ? 1 : 0) << fcmp::debug_string(c.a);
    EXPECT_EQ(s.value, c.root) << fcmp::debug_string(c.a);
  }
  // 2 is not a square mod p, so sqrt reports failure, and the value it returns does not square
  // back to 2.
  const auto two = fe(2).sqrt();
  EXPECT_EQ(two.is_some.unwrap_u8(), 0);
  EXPECT_NE(two.value.square(), fe(2));
}

// All 0xff is 2^512 - 1. Since 2^255 ≡ 19, we get 2^510 ≡ 361 and 2^512 ≡ 1444, so the result is
// 1443. Putting p in the low half with a zero high half reduces to zero.
TEST(FieldElementTest, UniformBytesReduce) {
  std::array<uint8_t, 64> bytes;
  bytes.fill(0xff);
  EXPECT_EQ(FieldElement::from_uniform_bytes(bytes), fe(1443));
  bytes.fill(0);
  const Repr p = repr_of_hex(kP);
  std::copy(p.begin(), p.end(), bytes.begin());
  EXPECT_EQ(FieldElement::from_uniform_bytes(bytes), FieldElement::ZERO);
}

TEST(FieldElementTest, RandomDrawsOne64ByteRequest) {
  fcmp::test::DeterministicRandom rng(7);
  const FieldElement r = FieldElement::random(rng);
  ASSERT_EQ(rng.requests(), std::vector<size_t>{64});
  std::array<uint8_t, 64> drawn;
  std::copy(rng.drawn.begin(), rng.drawn.end(), drawn.begin());
  EXPECT_EQ(r, FieldElement::from_uniform_bytes(drawn));
}

// The text prints the Montgomery limbs as 64 hex digits: 0x26 for one, not 1.
TEST(FieldElementTest, DebugTextShowsMontgomeryLimbs) {
  EXPECT_EQ(fcmp::debug_string(FieldElement::ONE),
            "FieldElement(Residue { montgomery_form: Uint(0x" + std::string(62, '0') +
                "26), phantom: PhantomData<dalek_ff_group::field::FieldModulus> })");
}

// Forms not below p can only come from a caller writing the memory image;
// every operation must still finish, and encodings stay canonical.
TEST(FieldElementTest, OutOfRangeFormsNeverFault) {
  // Writing the image directly bypasses from_repr's range check, giving the forms p, 2^256 - 1 and
  // 2^255 - 1.
  std::vector<FieldElement> forms;
  for (const std::string& hex : {kP, std::string(64, 'f'),
                                 std::string("ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f")}) {
    FieldElement a;
    const Repr image = repr_of_hex(hex);
    std::memcpy(&a, image.data(), 32);
    forms.push_back(a);
  }
  // A result counts as canonical only if its encoding re-decodes through the strict from_repr,
  // that is, if the encoding is below p.
  auto canonical = [](const FieldElement& x) {
    return FieldElement::from_repr(x.to_repr()).is_some.unwrap_u8() == 1;
  };
  for (const FieldElement& a : forms) {
    for (const FieldElement& b : forms) {
      for (const FieldElement& r : {a + b, a - b, -a, a * b, a.square(), a.double_(), a.pow(b),
                                    a.invert().value, a.sqrt().value}) {
        EXPECT_TRUE(canonical(r));
      }
      (void)a.is_odd();
      (void)a.to_le_bits();
    }
  }
  // The form p is congruent to 0.
  EXPECT_EQ(repr(forms[0]), Repr{});
  // Because the form p stands for zero, its products stay zero.
  EXPECT_EQ(repr(forms[0] * fe(5)), Repr{});
}

TEST(FieldElementTest, MatchesPrecomputedVectors) {
  size_t checked = 0;
  // Each record is an op name followed by its hex operands and then the expected hex. "form"
  // compares the raw memory image rather than the encoding.
  for (const auto& rec : fcmp::test::read_fixture("field25519.txt")) {
    const std::string& op = rec[0];
    SCOPED_TRACE(op + " " + rec[1]);
    if (op == "form") {
      Repr image;
      const FieldElement a = fe(rec[1]);
      std::memcpy(image.data(), &a, 32);
      EXPECT_EQ(image, repr_of_hex(rec[2]));
    } else if (op == "add") {
      EXPECT_EQ(repr(fe(rec[1]) + fe(rec[2])), repr_of_hex(rec[3]));
    } else if (op == "sub") {
      EXPECT_EQ(repr(fe(rec[1]) - fe(rec[2])), repr_of_hex(rec[3]));
    } else if (op == "mul") {
      EXPECT_EQ(repr(fe(rec[1]) * fe(rec[2])), repr_of_hex(rec[3]));
    } else if (op == "neg") {
      EXPECT_EQ(repr(-fe(rec[1])), repr_of_hex(rec[2]));
    } else if (op == "square") {
      EXPECT_EQ(repr(fe(rec[1]).square()), repr_of_hex(rec[2]));
    } else if (op == "invert") {
      EXPECT_EQ(repr(fe(rec[1]).invert().value), repr_of_hex(rec[2]));
    } else if (op == "pow") {
      EXPECT_EQ(repr(fe(rec[1]).pow(fe(rec[2]))), repr_of_hex(rec[3]));
    } else if (op == "sqrt") {
      const auto s = fe(rec[1]).sqrt();
      // The sqrt record stores the validity flag as the text "0" or "1".
      EXPECT_EQ(std::to_string(s.is_some.unwrap_u8()), rec[2]);
      EXPECT_EQ(repr(s.value), repr_of_hex(rec[3]));
    } else if (op == "reduce") {
      const std::vector<uint8_t> wide = from_hex(rec[1]);
      ASSERT_EQ(wide.size(), 64u);
      EXPECT_EQ(repr(FieldElement::from_uniform_bytes(std::span<const uint8_t, 64>(wide.data(), 64))),
                repr_of_hex(rec[2]));
    } else {
      // Unknown ops fail and are skipped without being counted.
      ADD_FAILURE() << "unknown record " << op;
      continue;
    }
    ++checked;
  }
  // The minimum count makes an empty or truncated fixture fail rather than pass vacuously.
  EXPECT_GT(checked, 300u);
}

}  // namespace
