// The values that cross the membership proof's interfaces: a tree leaf, a
// re-randomised input, and the tree's public root.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "crypto/divisors/divisor_curve.h"
#include "crypto/ed25519/edwards_point.h"
#include "crypto/ed25519/field_element.h"
#include "crypto/helioselene/helios.h"
#include "crypto/helioselene/selene.h"

namespace fcmp {

// A tree leaf: output key O, key-image generator I and amount commitment C.
// It enters a leaf branch as the short-Weierstrass (x, y) of O, I and C.
struct Output {
  EdwardsPoint o;
  EdwardsPoint i;
  EdwardsPoint c;
};

// A re-randomised input as the membership proof takes it: the
// short-Weierstrass (x, y) of O~, I~, R and C~, in this order.
struct Input {
  AffinePoint<FieldElement> o_tilde;
  AffinePoint<FieldElement> i_tilde;
  AffinePoint<FieldElement> r;
  AffinePoint<FieldElement> c_tilde;
};

// The public root: a tag and the in-memory form of a point of the tagged
// curve. Tag 0 is a Selene root (odd layer counts); any other tag is read as
// Helios (even layer counts).
struct TreeRoot {
  static constexpr uint32_t kSelene = 0;
  static constexpr uint32_t kHelios = 1;

  uint32_t tag;
  std::array<uint8_t, 96> point;

  static TreeRoot selene(const SelenePoint& root) {
    return {kSelene, std::bit_cast<std::array<uint8_t, 96>>(root)};
  }
  static TreeRoot helios(const HeliosPoint& root) {
    return {kHelios, std::bit_cast<std::array<uint8_t, 96>>(root)};
  }

  bool is_selene() const { return tag == kSelene; }
  SelenePoint selene_point() const { return std::bit_cast<SelenePoint>(point); }
  HeliosPoint helios_point() const { return std::bit_cast<HeliosPoint>(point); }
};

}  // namespace fcmp
