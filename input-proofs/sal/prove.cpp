/*
 * Makes an SA+L proof. It computes the key image and six commitments P, then a challenge c over
 * the message, the tuple, the key image and P. Each of the six responses adds a c-multiple of
 * secrets to a nonce. Intermediate secret products are wiped before returning.
 */
#include "input-proofs/sal/prove.h"

#include <array>

#include "input-proofs/generator_t.h"
#include "input-proofs/generators/ed25519_generators.h"
#include "multiexp/multiexp_curves.h"

namespace fcmp {
namespace {

using Pair = MultiexpPair<EdwardsPoint>;

// Sum of the pairs in constant time; the scalars are wiped afterwards.
template <size_t N>
EdwardsPoint commit(std::array<Pair, N> pairs) {
  // commit takes its array by value, so this wipes the copied scalars and leaves the caller's
  // values untouched.
  const EdwardsPoint sum = multiexp<EdwardsPoint>(std::span<const Pair>(pairs));
  for (Pair& pair : pairs) wipe_value(pair.first);
  return sum;
}

}  // namespace

SalProof prove_sal(const Repr& message, const OpenedInputTuple& w, const SalNonces& n) {
  const EdwardsPoint G = EdwardsPoint::generator();
  const EdwardsPoint& T = fcmp::T();
  const EdwardsPoint& U = FCMP_PLUS_PLUS_U();
  const EdwardsPoint& V = FCMP_PLUS_PLUS_V();

  // x·r_i appears in the key image, the first commitment and the fifth response, so it is computed
  // once and wiped at the end.
  Scalar x_r_i = w.x * w.r_i;
  SalProof out;
  // L = x I~ - (x r_i) U = x I.
  out.key_image = commit<2>({{{w.x, w.I_tilde}, {-x_r_i, U}}});

  const std::array<EdwardsPoint, 6> P = {
      commit<4>({{{w.x, G}, {w.r_i, V}, {x_r_i, U}, {n.t_0, T}}}),
      commit<4>({{{n.k_x, G}, {n.k_r, V}, {n.k_x * w.r_i + n.k_r * w.x, U}, {n.t_1, T}}}),
      commit<2>({{{n.k_x * n.k_r, U}, {n.t_2, T}}}),
      commit<2>({{{n.k_x, G}, {n.k_y, T}}}),
      commit<2>({{{n.k_xr, U}, {n.k_t, T}}}),
      commit<2>({{{n.k_x, w.I_tilde}, {-n.k_xr, U}}}),
  };
  for (size_t i = 0; i < 6; ++i) out.proof.P[i] = P[i].to_bytes();

  // The challenge covers all six encoded commitments, so P must be filled in before this call.
  const Scalar c = SpendAuthAndLinkability::challenge(message, w.input(), out.key_image,
                                                      out.proof.P);
  Scalar link = n.t_0 - w.y_prime - w.r_r_i;
  // The third response, t_2 + c·t_1 + c²·t_0, combines the T-nonces that the third, second and
  // first commitments carry. The last response opens link with nonce k_t.
  out.proof.s = {
      n.k_x + c * w.x,
      n.k_r + c * w.r_i,
      n.t_2 + c * n.t_1 + c * c * n.t_0,
      n.k_y + c * w.y_prime,
      n.k_xr + c * x_r_i,
      n.k_t + c * link,
  };
  wipe_value(link);
  wipe_value(x_r_i);
  return out;
}

}  // namespace fcmp
