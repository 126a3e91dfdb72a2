// Access to the PARI/GP point vectors (tests/vectors/helioselene_points.txt)
// for tests typed over HeliosPoint and SelenePoint.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "crypto/helioselene/helios.h"
#include "crypto/helioselene/selene.h"
#include "support/test_support.h"

namespace fcmp::test {

template <typename P>
struct CurveName;
template <>
struct CurveName<HeliosPoint> {
  static constexpr const char* value = "helios";
};
template <>
struct CurveName<SelenePoint> {
  static constexpr const char* value = "selene";
};

using PointTypes = ::testing::Types<HeliosPoint, SelenePoint>;

// The fields after "<curve> <tag>" of every record of curve P with that tag.
template <typename P>
std::vector<std::vector<std::string>> point_records(const std::string& tag) {
  static const std::vector<std::vector<std::string>> all = read_fixture("helioselene_points.txt");
  std::vector<std::vector<std::string>> out;
  for (const auto& r : all) {
    if (r.size() >= 2 && r[0] == CurveName<P>::value && r[1] == tag) {
      out.emplace_back(r.begin() + 2, r.end());
    }
  }
  EXPECT_FALSE(out.empty()) << CurveName<P>::value << " has no " << tag << " records";
  return out;
}

inline Repr repr_from_hex(const std::string& hex) {
  const std::vector<uint8_t> bytes = from_hex(hex);
  Repr r{};
  EXPECT_EQ(bytes.size(), r.size()) << hex;
  std::memcpy(r.data(), bytes.data(), std::min(bytes.size(), r.size()));
  return r;
}

inline std::string hex_of(const Repr& r) { return to_hex(r.data(), r.size()); }

// A canonical field element or scalar from its little-endian hex.
template <typename F>
F element_from_hex(const std::string& hex) {
  const CtOption<F> v = F::from_repr(repr_from_hex(hex));
  EXPECT_EQ(v.is_some.unwrap_u8(), 1) << "not canonical: " << hex;
  return v.value;
}

// The point (x : y : 1) of an on-curve pair.
template <typename P>
P affine_point(const std::string& x_hex, const std::string& y_hex) {
  using Base = typename P::Base;
  const CtOption<P> p = P::from_xy(element_from_hex<Base>(x_hex), element_from_hex<Base>(y_hex));
  EXPECT_EQ(p.is_some.unwrap_u8(), 1) << "off the curve: " << x_hex << " " << y_hex;
  return p.value;
}

template <typename P>
std::string encoding_hex(const P& p) {
  return hex_of(p.to_bytes());
}

// The 96-byte in-memory image as hex.
template <typename P>
std::string image_hex(const P& p) {
  uint8_t bytes[sizeof(P)];
  std::memcpy(bytes, &p, sizeof(P));
  return to_hex(bytes, sizeof(P));
}

template <typename P>
bool same_point(const P& a, const P& b) {
  return a.ct_eq(b).unwrap_u8() == 1;
}

}  // namespace fcmp::test
