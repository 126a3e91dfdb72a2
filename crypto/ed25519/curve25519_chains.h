// Fixed addition chains for three exponents modulo p = 2^255 - 19, over any
// representation F of that field (square(), *). Constant time: the chain
// does not depend on the base.
#pragma once

namespace fcmp::curve25519 {

template <typename F>
F square_times(F x, int times) {
  for (int i = 0; i < times; ++i) x = x.square();
  return x;
}

// z^(2^250 - 1), and z^11 on the way.
template <typename F>
struct Pow2To250Minus1 {
  F z11;
  F result;
};

template <typename F>
Pow2To250Minus1<F> pow_2_250_minus_1(const F& z) {
  const F z2 = z.square();
  const F z9 = square_times(z2, 2) * z;
  const F z11 = z9 * z2;
  const F e5 = z11.square() * z9;                  // 2^5 - 1
  const F e10 = square_times(e5, 5) * e5;          // 2^10 - 1
  const F e20 = square_times(e10, 10) * e10;       // 2^20 - 1
  const F e40 = square_times(e20, 20) * e20;       // 2^40 - 1
  const F e50 = square_times(e40, 10) * e10;       // 2^50 - 1
  const F e100 = square_times(e50, 50) * e50;      // 2^100 - 1
  const F e200 = square_times(e100, 100) * e100;   // 2^200 - 1
  return {z11, square_times(e200, 50) * e50};      // 2^250 - 1
}

// z^(p - 2) = z^(2^255 - 21): the inverse of z, and 0 for 0.
template <typename F>
F pow_p_minus_2(const F& z) {
  const Pow2To250Minus1<F> c = pow_2_250_minus_1(z);
  return square_times(c.result, 5) * c.z11;
}

// z^((p - 5) / 8) = z^(2^252 - 3), the exponent of the combined square root
// and division of point decompression.
template <typename F>
F pow_p_minus_5_over_8(const F& z) {
  return square_times(pow_2_250_minus_1(z).result, 2) * z;
}

// z^((p - 1) / 4) = z^(2^253 - 5), the quartic character: 1, -1 or a root
// of -1 for z != 0, and 0 for 0.
template <typename F>
F pow_p_minus_1_over_4(const F& z) {
  return square_times(pow_2_250_minus_1(z).result, 3) * z.square() * z;
}

}  // namespace fcmp::curve25519
