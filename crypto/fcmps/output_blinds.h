// The prepared blinds of one spent output: each blind scalar decomposed and
// multiplied, with its divisor, against its Ed25519 generator, ready for the
// first layer of the membership circuit, which undoes the re-randomisation
//   O = O~ + o·T,  I = I~ + i·U,  R + i·V = i_blind_blind·T,  C = C~ + c·G.
// Prepared once, before proving; copies are deep and every release wipes.
#pragma once

#include <optional>

#include "crypto/divisors/ed25519.h"
#include "crypto/divisors/scalar_decomposition.h"
#include "crypto/ed25519/edwards_point.h"
#include "crypto/ed25519/scalar.h"
#include "crypto/fcmps/prepared_scalar_mul.h"
#include "crypto/fcmps/scalar_mul_and_divisor.h"

namespace fcmp {

// A blind and its multiplication against one generator (T for o and
// i_blind_blind, G for c).
using PreparedBlind = PreparedScalarMul<EdwardsPoint>;

// The i blind: one decomposition multiplied against U and against V, so
// both discrete logarithms of i carry the same digits.
struct IBlind {
  ScalarDecomposition<Scalar> decomposition;
  ScalarMulAndDivisor<EdwardsPoint> scalar_mul_and_divisor_u;
  ScalarMulAndDivisor<EdwardsPoint> scalar_mul_and_divisor_v;

  // Against FCMP_PLUS_PLUS_U, then FCMP_PLUS_PLUS_V (built on first use,
  // after the decomposition exists). None as for PreparedBlind.
  static std::optional<IBlind> new_(const Scalar& s);
};

// The four blinds of one output, in this order.
struct OutputBlinds {
  PreparedBlind o;
  IBlind i;
  PreparedBlind i_blind_blind;
  PreparedBlind c;
};

}  // namespace fcmp
