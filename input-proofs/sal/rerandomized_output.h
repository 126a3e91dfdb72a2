// Re-randomised outputs: an output (O, I, C) moved to the input tuple
// (O~, I~, R, C~) by four secret scalars, and the same opened with the
// output's spend secrets for the SA+L prover.
//
//   O~ = O + r_o T      I~ = I + r_i U
//   R  = r_i V + r_r_i T     C~ = C + r_c G
//
// Both types are secrets: they wipe themselves (points to the identity, then
// scalars to zero) when destroyed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "crypto/ed25519/edwards_point.h"
#include "crypto/ed25519/reader.h"
#include "crypto/ed25519/scalar.h"
#include "input-proofs/generator_t.h"
#include "input-proofs/generators/ed25519_generators.h"
#include "input-proofs/sal/input_tuple.h"
#include "platform/random.h"

namespace fcmp {

struct RerandomizedOutput {
  // O~, I~, R, C~ compressed, then r_o, r_i, r_r_i, r_c as canonical scalars.
  static constexpr size_t kSize = 256;

  EdwardsPoint O_tilde, I_tilde, R, C_tilde;
  Scalar r_o, r_i, r_r_i, r_c;

  RerandomizedOutput() = default;
  RerandomizedOutput(const RerandomizedOutput&) = default;
  RerandomizedOutput& operator=(const RerandomizedOutput&) = default;
  ~RerandomizedOutput() { wipe(); }

  // Re-randomises (O, I, C) with r_o, r_i, r_r_i, r_c drawn in this order,
  // one 64-byte request each. A zero draw is kept. Constant time.
  template <RandomSource Rng>
  static RerandomizedOutput rerandomize(Rng& rng, const EdwardsPoint& O, const EdwardsPoint& I,
                                        const EdwardsPoint& C) {
    RerandomizedOutput out;
    out.r_o = Scalar::random(rng);
    out.r_i = Scalar::random(rng);
    out.r_r_i = Scalar::random(rng);
    out.r_c = Scalar::random(rng);
    out.set_points(O, I, C);
    return out;
  }

  // Four points with the strict reader, then four canonical scalars; the
  // first reader error. Consumes exactly kSize bytes on success.
  static ReadResult<RerandomizedOutput> read(ByteReader& reader);

  // The kSize-byte encoding; the caller wipes it.
  void write(std::span<uint8_t, kSize> out) const;

  // The four points compressed.
  InputTuple input() const;

  // The blinds in the form the membership proof takes them: -r_o, -r_i and
  // -r_c, so that O = O~ + o T, I = I~ + i U and C = C~ + c G.
  Scalar o_blind() const { return -r_o; }
  Scalar i_blind() const { return -r_i; }
  Scalar c_blind() const { return -r_c; }

  // Whether R = r_i V + r_r_i T, in constant time. An SA+L proof of this
  // output can hold only then: its link equation takes R's opening as given.
  Choice r_matches_scalars() const;

  void wipe();

 private:
  void set_points(const EdwardsPoint& O, const EdwardsPoint& I, const EdwardsPoint& C);
};

// A re-randomised output opened with the spend secrets x and y of its output
// key O = x G + y T: then O~ = x G + y' T with y' = y + r_o.
struct OpenedInputTuple {
  EdwardsPoint O_tilde, I_tilde, R, C_tilde;
  Scalar x, y_prime, r_i, r_r_i;

  OpenedInputTuple() = default;
  OpenedInputTuple(const OpenedInputTuple&) = default;
  OpenedInputTuple& operator=(const OpenedInputTuple&) = default;
  ~OpenedInputTuple() { wipe(); }

  // The opened tuple when x G + (y + r_o) T equals O~ (compared in constant
  // time), nothing otherwise.
  static std::optional<OpenedInputTuple> open(const RerandomizedOutput& output, const Scalar& x,
                                              const Scalar& y);

  InputTuple input() const;

  void wipe();
};

// One canonical scalar that is a secret: into out, with no copy left behind;
// the reader's error otherwise.
std::optional<ReadError> read_secret_scalar(ByteReader& reader, Scalar& out);

// The four points of a 128-byte input tuple, each strictly decoded (the
// canonical encoding of a point of the prime-order subgroup, the identity
// included), as a re-randomised output with zero scalars: the tuple followed
// by 128 zero bytes, read. Nothing when a point does not decode. Its input()
// is then the tuple itself.
std::optional<RerandomizedOutput> read_input_tuple(std::span<const uint8_t, InputTuple::kSize> bytes);

}  // namespace fcmp
