// One input's first-layer blocks on the Selene tape, laid the same way by
// prover and verifier: nine 256-value blocks, in the order o's digits, o·T's
// divisor, i's digits, i·U's divisor, i·V's divisor, i_blind_blind's digits,
// its divisor, c's digits, c·G's divisor. The output's coordinates ride in
// the padding slots of the o, i and c digit blocks, those of i·V in the
// padding slots of the i_blind_blind digit block.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "crypto/divisors/poly.h"
#include "crypto/ed25519/field_element.h"
#include "crypto/fcmps/ec-gadgets/dlog_parameters.h"
#include "crypto/fcmps/ec-gadgets/embedded_curve.h"
#include "crypto/fcmps/membership_circuit.h"
#include "crypto/fcmps/vector_commitment_tape.h"

namespace fcmp {

// A prepared multiplication of a fixed Ed25519 generator: the multiplier's
// 253 digits, the normalised divisor (a copy the tape consumes) and the
// product's Wei25519 coordinates.
struct Ed25519ScalarMulValues {
  std::span<const uint64_t, Ed25519DlogParameters::ScalarBits> digits;
  Poly<FieldElement> divisor;
  Wiped<AffinePair<FieldElement>> product;
};

// The prover's first-layer values of one input, all secret: the spent
// output's coordinates and the blinds' multiplications. i·V shares the
// digits of i·U; its own digits are not read.
struct FirstLayerValues {
  Wiped<AffinePair<FieldElement>> o;
  Wiped<AffinePair<FieldElement>> i;
  Wiped<AffinePair<FieldElement>> c;
  Ed25519ScalarMulValues o_t;
  Ed25519ScalarMulValues i_u;
  Poly<FieldElement> i_v_divisor;
  Wiped<AffinePair<FieldElement>> i_v;
  Ed25519ScalarMulValues r_t;
  Ed25519ScalarMulValues c_g;
};

// Lays the nine blocks (values given by the prover only) and returns the
// input's FirstLayerVariables.
inline FirstLayerVariables append_first_layer(VectorCommitmentTape<FieldElement>& tape,
                                              std::optional<FirstLayerValues> values) {
  using P = Ed25519DlogParameters;
  using F = FieldElement;
  const auto dlog = [&](const Ed25519ScalarMulValues* mul, const AffinePair<F>* padding) {
    std::optional<DlogBlockValues<F, P>> block;
    if (mul) {
      std::array<F, 2> slots{padding->x, padding->y};
      block.emplace(DlogBlockValues<F, P>{mul->digits, slots, mul->product.value.x});
      const DlogBlock<P> out = tape.append_dlog<P>(block);
      wipe_value(slots);
      return out;
    }
    return tape.append_dlog<P>(block);
  };
  const auto divisor = [&](Poly<F>* poly, const F* trailing) {
    std::optional<DivisorBlockValues<F>> block;
    if (poly) block.emplace(DivisorBlockValues<F>{std::move(*poly), *trailing});
    return tape.append_divisor<P>(std::move(block));
  };
  FirstLayerValues* v = values ? &*values : nullptr;
  const F zero = F::ZERO;

  const DlogBlock<P> o_dlog = dlog(v ? &v->o_t : nullptr, v ? &v->o.value : nullptr);
  const DivisorBlock<P> o_divisor = divisor(v ? &v->o_t.divisor : nullptr, v ? &v->o_t.product.value.y : nullptr);
  const DlogBlock<P> i_dlog = dlog(v ? &v->i_u : nullptr, v ? &v->i.value : nullptr);
  const DivisorBlock<P> i_u_divisor = divisor(v ? &v->i_u.divisor : nullptr, v ? &v->i_u.product.value.y : nullptr);
  const DivisorBlock<P> i_v_divisor = divisor(v ? &v->i_v_divisor : nullptr, v ? &zero : nullptr);
  const DlogBlock<P> r_dlog = dlog(v ? &v->r_t : nullptr, v ? &v->i_v.value : nullptr);
  const DivisorBlock<P> r_divisor = divisor(v ? &v->r_t.divisor : nullptr, v ? &v->r_t.product.value.y : nullptr);
  const DlogBlock<P> c_dlog = dlog(v ? &v->c_g : nullptr, v ? &v->c.value : nullptr);
  const DivisorBlock<P> c_divisor = divisor(v ? &v->c_g.divisor : nullptr, v ? &v->c_g.product.value.y : nullptr);
  values.reset();

  return FirstLayerVariables{
      {o_dlog.padding[0], o_dlog.padding[1]},
      {i_dlog.padding[0], i_dlog.padding[1]},
      {c_dlog.padding[0], c_dlog.padding[1]},
      {o_dlog.trailing, o_divisor.trailing, o_dlog.digits, o_divisor.divisor},
      {i_dlog.trailing, i_u_divisor.trailing, i_dlog.digits, i_u_divisor.divisor},
      {r_dlog.padding[0], r_dlog.padding[1], i_dlog.digits, i_v_divisor.divisor},
      {r_dlog.trailing, r_divisor.trailing, r_dlog.digits, r_divisor.divisor},
      {c_dlog.trailing, c_divisor.trailing, c_dlog.digits, c_divisor.divisor},
  };
}

}  // namespace fcmp
