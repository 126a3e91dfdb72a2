// Shared helpers of the discrete-log tests: field elements from fixture hex
// and the curves the fixtures use.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "crypto/ed25519/ff.h"
#include "crypto/ed25519/field_element.h"
#include "crypto/fcmps/ec-gadgets/curve_gadgets.h"
#include "crypto/fcmps/ec-gadgets/dlog_parameters.h"
#include "crypto/fcmps/ec-gadgets/generator_table.h"
#include "crypto/helioselene/field.h"
#include "support/test_support.h"

namespace fcmp::test {

// The canonical element of 64 little-endian hex digits; fails the test on
// anything else.
template <typename F>
F element(const std::string& hex) {
  const std::vector<uint8_t> bytes = from_hex(hex);
  EXPECT_EQ(bytes.size(), 32u);
  Repr repr{};
  std::memcpy(repr.data(), bytes.data(), std::min(bytes.size(), repr.size()));
  const CtOption<F> value = F::from_repr(repr);
  EXPECT_EQ(value.is_some.unwrap_u8(), 1) << hex;
  return value.value;
}

template <typename F>
std::string hex_of(const F& value) {
  const Repr repr = value.to_repr();
  return to_hex(repr.data(), repr.size());
}

// The records of a fixture whose first field is kind.
inline std::vector<std::vector<std::string>> records(const std::string& fixture, const std::string& kind) {
  std::vector<std::vector<std::string>> out;
  for (const auto& record : read_fixture(fixture)) {
    if (!record.empty() && record[0] == kind) out.push_back(record);
  }
  return out;
}

// Wei25519, Helios and Selene as the generator-table fixture gives them.
template <typename F>
CurveCoefficients<F> fixture_curve(const std::string& name) {
  for (const auto& r : records("generator_tables.txt", "curve")) {
    if (r[1] == name) return {element<F>(r[2]), element<F>(r[3])};
  }
  ADD_FAILURE() << "no curve " << name;
  return {F::ZERO, F::ZERO};
}

// G of the fixture's table on curve `name`.
template <typename F>
AffinePair<F> fixture_generator(const std::string& name) {
  for (const auto& r : records("generator_tables.txt", "row")) {
    if (r[1] == name && r[2] == "0") return {element<F>(r[3]), element<F>(r[4])};
  }
  ADD_FAILURE() << "no generator for " << name;
  return {F::ONE, F::ONE};
}

// The three kinds of point a discrete-log proof is about: the circuit field,
// the parameter set, the curve's fixture name and how many tables the
// membership proof challenges at once on that curve.
template <typename F, typename P, size_t Tables>
struct DlogInstance {
  using Field = F;
  using Params = P;
  using Table = GeneratorTable<F, P>;
  static constexpr size_t kTables = Tables;
};
struct Ed25519Dlog : DlogInstance<FieldElement, Ed25519DlogParameters, 4> {
  static constexpr const char* kName = "ed25519";
};
struct HeliosDlog : DlogInstance<FieldElement, HelioseleneDlogParameters, 1> {
  static constexpr const char* kName = "helios";
};
struct SeleneDlog : DlogInstance<HelioseleneField, HelioseleneDlogParameters, 1> {
  static constexpr const char* kName = "selene";
};
using DlogInstances = ::testing::Types<Ed25519Dlog, HeliosDlog, SeleneDlog>;

// The fixture's table on the instance's curve.
template <typename I>
typename I::Table fixture_table() {
  using F = typename I::Field;
  const AffinePair<F> g = fixture_generator<F>(I::kName);
  return I::Table::new_(fixture_curve<F>(I::kName), g.x, g.y);
}

}  // namespace fcmp::test
