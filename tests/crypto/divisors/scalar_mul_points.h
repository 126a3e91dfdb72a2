// The point list of a scalar multiplication as blind preparation forms it,
// for tests of divisors and of the discrete-log gadget.
#pragma once

#include <cstdint>

#include "crypto/divisors/projective.h"
#include "crypto/divisors/scalar_decomposition.h"
#include "platform/choice.h"
#include "platform/memory.h"

namespace fcmp::test {

// The point list of s·G: slot 0 holds -(s·G), and slots 1..D hold d_k
// copies of 2^k·G in digit order, filled by a sweep that visits every slot
// for every digit.
template <typename P>
SecretVec<Projective<P>> scalar_mul_points(const P& generator,
                                           const ScalarDecomposition<typename P::Scalar>& decomposition) {
  using Pt = Projective<P>;
  const auto digits = decomposition.digits();
  SecretVec<Pt> points(digits.size() + 1, Pt::identity());
  points[0] = Pt::from_point(-(generator * decomposition.scalar()));
  Pt power = Pt::from_point(generator);
  uint64_t filled = 0;
  for (const uint64_t digit : digits) {
    for (uint64_t slot = 1; slot < points.size(); ++slot) {
      const Choice beyond = Choice::from_bit(static_cast<uint8_t>((filled - slot) >> 63));  // slot > filled
      points[slot] = Pt::conditional_select(points[slot], power, beyond);
    }
    filled += digit;
    power = power.double_();
  }
  return points;
}

}  // namespace fcmp::test
