// Selene: y^2 = x^3 - 3x + b over GF(q) (HelioseleneField), a group of prime
// order p = 2^255 - 19, the modulus of its scalar field FieldElement. Only
// the constants live here; the arithmetic is WeierstrassPoint's.
#pragma once

#include <type_traits>

#include "crypto/ed25519/field_element.h"
#include "crypto/ed25519/group.h"
#include "crypto/ed25519/uint.h"
#include "crypto/helioselene/field.h"
#include "crypto/helioselene/point.h"

namespace fcmp {

struct SeleneCurve {
  using Base = HelioseleneField;
  using Scalar = FieldElement;

  // b = 0x38c40d10c226ef3bc597c2e1e25bc748e3401c3d031d14ca2265f309ba81efe4.
  static constexpr HelioseleneField B{U256::from_words32(
      {0xba81efe4, 0x2265f309, 0x031d14ca, 0xe3401c3d, 0xe25bc748, 0xc597c2e1, 0xc226ef3b, 0x38c40d10})};

  // The generator's y, with x = 1:
  // 0x39098c0a54bd9d2781c7d734720d5ca639ee79deeefcd74517fced93ad6635c0.
  static constexpr HelioseleneField GENERATOR_Y{U256::from_words32(
      {0xad6635c0, 0x17fced93, 0xeefcd745, 0x39ee79de, 0x720d5ca6, 0x81c7d734, 0x54bd9d27, 0x39098c0a})};

  // The group order p = 2^255 - 19.
  static constexpr U256 ORDER = U256::from_words32(
      {0xffffffed, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff, 0x7fffffff});
};

using SelenePoint = WeierstrassPoint<SeleneCurve>;
extern template struct WeierstrassPoint<SeleneCurve>;

static_assert(sizeof(SelenePoint) == 96);
static_assert(std::is_standard_layout_v<SelenePoint>);
static_assert(std::is_trivially_copyable_v<SelenePoint>);
static_assert(Group<SelenePoint>);

}  // namespace fcmp
