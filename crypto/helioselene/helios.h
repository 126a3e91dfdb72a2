// Helios: y^2 = x^3 - 3x + b over GF(2^255 - 19), a group of prime order q,
// the modulus of its scalar field HelioseleneField. Only the constants live
// here; the arithmetic is WeierstrassPoint's.
#pragma once

#include <type_traits>

#include "crypto/ed25519/field_element.h"
#include "crypto/ed25519/group.h"
#include "crypto/ed25519/uint.h"
#include "crypto/helioselene/field.h"
#include "crypto/helioselene/point.h"

namespace fcmp {

struct HeliosCurve {
  using Base = FieldElement;
  using Scalar = HelioseleneField;

  // b = 0x26bdec0884fe05f20cb42071569fab6432be360d07da8c5b460b82b980fd8c60,
  // held in Montgomery form (b * 2^256 mod p).
  static constexpr FieldElement B{U256::from_words32(
      {0x25a2d711, 0x65b56789, 0x2a70d58c, 0x883c05ef, 0xdbb370df, 0xe2bcd0d2, 0xbdb4e1ed, 0x40310943})};

  // The generator's y, with x = 1:
  // 0x611dffc62fe02c759e5ac10f40e009b8e3b147387068aaf810dbdf2d817c67ba, held
  // in Montgomery form.
  static constexpr FieldElement GENERATOR_Y{U256::from_words32(
      {0x387767b0, 0x80a320c1, 0xaf8960d2, 0xcc509260, 0xa1417171, 0x8178a843, 0x1b469975, 0x6a73f76b})};

  // The group order q = 2^255 - 0x08cab7e2e6960ce8067af49720ee20ad.
  static constexpr U256 ORDER = U256::from_words32(
      {0xdf11df53, 0xf9850b68, 0x1969f317, 0xf735481d, 0xffffffff, 0xffffffff, 0xffffffff, 0x7fffffff});
};

using HeliosPoint = WeierstrassPoint<HeliosCurve>;
extern template struct WeierstrassPoint<HeliosCurve>;

static_assert(sizeof(HeliosPoint) == 96);
static_assert(std::is_standard_layout_v<HeliosPoint>);
static_assert(std::is_trivially_copyable_v<HeliosPoint>);
static_assert(Group<HeliosPoint>);

}  // namespace fcmp
