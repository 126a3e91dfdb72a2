// Hexadecimal constants and the debug text of wide integers.
#include <gtest/gtest.h>

#include <string>

#include "crypto/ed25519/montgomery.h"
#include "crypto/ed25519/uint_text.h"
#include "panic_text.h"

namespace {

using fcmp::U256;
using fcmp::from_be_hex;
using fcmp::test::PanicText;

// Digits are read most significant first and in any case. from_words32 lists words least
// significant first, so the last word in that list is the first eight digits of the text.
TEST(FromBeHexTest, DigitsMapToLimbsMostSignificantFirst) {
  EXPECT_EQ(from_be_hex(std::string(63, '0') + "1"), U256::from_u64(1));
  EXPECT_EQ(from_be_hex("7fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffed"),
            fcmp::field25519::kModulus);
  const U256 expected = U256::from_words32(
      {0x89abcdef, 0x01234567, 0xfedcba98, 0x76543210, 0x0f1e2d3c, 0x4b5a6978, 0xc0ffee00, 0xdeadbeef});
  EXPECT_EQ(from_be_hex("deadbeefc0ffee004b5a69780f1e2d3c76543210fedcba980123456789abcdef"), expected);
  EXPECT_EQ(from_be_hex("DEADBEEFC0FFEE004B5A69780F1E2D3C76543210FEDCBA980123456789ABCDEF"), expected);
  EXPECT_EQ(from_be_hex("DeadBeefC0ffEE004b5A69780F1e2d3C76543210FedCBA980123456789AbCdeF"), expected);
}

// A bad character is fatal at the first, middle and last position alike, and every such input
// gives the same panic text from uint_text.cpp.
TEST(FromBeHexDeathTest, NonDigitAnywhereIsFatal) {
  const std::string zeros(64, '0');
  // The characters just outside each digit range, and common strays.
  for (char bad : {'g', 'G', ' ', 'x', '/', ':', '@', '`', '\0', '\xff'}) {
    for (size_t pos : {size_t{0}, size_t{31}, size_t{63}}) {
      std::string text = zeros;
      text[pos] = bad;
      EXPECT_DEATH(from_be_hex(text), PanicText("uint_text.cpp", "invalid hex byte"))
          << "char " << static_cast<int>(bad) << " at " << pos;
    }
  }
}

// There is no separate length message; text of another length is refused
// the same way, without reading past its end.
TEST(FromBeHexDeathTest, WrongLengthIsFatal) {
  // Lengths of 63, 65 and 0 digits all end in the invalid-digit panic.
  EXPECT_DEATH(from_be_hex(std::string(63, '0')), PanicText("uint_text.cpp", "invalid hex byte"));
  EXPECT_DEATH(from_be_hex(std::string(65, '0')), PanicText("uint_text.cpp", "invalid hex byte"));
  EXPECT_DEATH(from_be_hex(""), PanicText("uint_text.cpp", "invalid hex byte"));
}

// The text is padded to the full width in upper case. For example, a U512 holding a 10-digit value
// shows 118 leading zeros, making 128 digits.
TEST(UintDebugTextTest, UpperCaseWordsMostSignificantFirst) {
  EXPECT_EQ(fcmp::debug_string(U256::from_u64(1)), "Uint(0x" + std::string(63, '0') + "1)");
  EXPECT_EQ(fcmp::debug_string(fcmp::field25519::kModulus),
            "Uint(0x7FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFED)");
  EXPECT_EQ(fcmp::debug_string(fcmp::U512::from_u64(0xabcdef0123ull)),
            "Uint(0x" + std::string(118, '0') + "ABCDEF0123)");
}

}  // namespace
