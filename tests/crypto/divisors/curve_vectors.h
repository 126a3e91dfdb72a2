// Access to the PARI/GP divisor-curve vectors (tests/vectors/divisor_curves.txt)
// for tests typed over the three divisor curves.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "crypto/divisors/ed25519.h"
#include "crypto/divisors/projective.h"
#include "crypto/helioselene/divisor_curves.h"
#include "support/test_support.h"

namespace fcmp::test {

// The fixture's name of each curve's short-Weierstrass form.
template <typename P>
struct FormName;
template <>
struct FormName<EdwardsPoint> {
  static constexpr const char* value = "wei25519";
};
template <>
struct FormName<HeliosPoint> {
  static constexpr const char* value = "helios";
};
template <>
struct FormName<SelenePoint> {
  static constexpr const char* value = "selene";
};

using DivisorCurveTypes = ::testing::Types<EdwardsPoint, HeliosPoint, SelenePoint>;

// The fields after "<form> <tag>" of every record of P's form with that tag.
template <typename P>
std::vector<std::vector<std::string>> curve_records(const std::string& tag) {
  static const std::vector<std::vector<std::string>> all = read_fixture("divisor_curves.txt");
  std::vector<std::vector<std::string>> out;
  for (const auto& r : all) {
    if (r.size() >= 2 && r[0] == FormName<P>::value && r[1] == tag) out.emplace_back(r.begin() + 2, r.end());
  }
  EXPECT_FALSE(out.empty()) << FormName<P>::value << " has no " << tag << " records";
  return out;
}

inline Repr repr_of_hex(const std::string& hex) {
  const std::vector<uint8_t> bytes = from_hex(hex);
  Repr r{};
  EXPECT_EQ(bytes.size(), r.size()) << hex;
  std::memcpy(r.data(), bytes.data(), std::min(bytes.size(), r.size()));
  return r;
}

inline std::string hex_of_repr(const Repr& r) { return to_hex(r.data(), r.size()); }

// A field element from its canonical little-endian hex.
template <typename F>
F field_of_hex(const std::string& hex) {
  const CtOption<F> v = F::from_repr(repr_of_hex(hex));
  EXPECT_EQ(v.is_some.unwrap_u8(), 1) << "not canonical: " << hex;
  return v.value;
}

template <typename F>
std::string hex_of_field(const F& v) {
  return hex_of_repr(v.to_repr());
}

// The projective point spelled by three hex fields starting at r[at].
template <typename P>
Projective<P> projective_of(const std::vector<std::string>& r, size_t at) {
  using F = CoordinateField<P>;
  return {field_of_hex<F>(r.at(at)), field_of_hex<F>(r.at(at + 1)), field_of_hex<F>(r.at(at + 2))};
}

// Limb-for-limb equality of every coordinate (not projective equality).
template <typename P>
bool same_coordinates(const Projective<P>& a, const Projective<P>& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

template <typename P>
std::string describe(const Projective<P>& a) {
  std::string s = "(";
  s += hex_of_field(a.x);
  s += " : ";
  s += hex_of_field(a.y);
  s += " : ";
  s += hex_of_field(a.z);
  s += ")";
  return s;
}

}  // namespace fcmp::test
