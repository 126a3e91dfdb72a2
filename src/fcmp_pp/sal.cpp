// Re-randomisation of outputs, SA+L proving and SA+L verification at the C
// interface.
#include <cstring>
#include <optional>
#include <span>

#include "crypto/ed25519/ed25519_suite.h"
#include "input-proofs/sal/prove.h"
#include "input-proofs/sal/rerandomized_output.h"
#include "input-proofs/sal/spend_auth_and_linkability.h"
#include "multiexp/batch.h"
#include "platform/declassify.h"
#include "src/fcmp_pp/c_interface.hpp"

namespace {

using fcmp::ByteReader;
using fcmp::CtOption;
using fcmp::EdwardsPoint;
using fcmp::InputTuple;
using fcmp::Repr;
using fcmp::RerandomizedOutput;
using fcmp::Scalar;
using fcmp::c_interface::boundary;
using fcmp::c_interface::bytes_32;

}  // namespace

// Returns -1, -2 or -3 for the first of the three points that fails to decompress, or -4 if any
// point is the identity. Only on 0 have all 256 output bytes been written.
extern "C" int rerandomize_output(fcmp_pp_output_tuple output,
                                  uint8_t rerandomized_output_out[256]) noexcept {
  return boundary([&] {
    // Host outputs may use any encoding that decompresses into the subgroup.
    CtOption<EdwardsPoint> points[3];
    for (int i = 0; i < 3; ++i) {
      points[i] = EdwardsPoint::from_bytes(bytes_32(output.bytes + 32 * i));
      // The -1 - i maps each point to its own code: the first point gives -1 and the third gives
      // -3.
      if (points[i].is_some.unwrap_u8() != 1) return -1 - i;
    }
    // The identity test runs only after all three points have decoded, so a bad encoding anywhere
    // outranks an identity.
    for (const CtOption<EdwardsPoint>& point : points) {
      if (point.value.is_identity().unwrap_u8() == 1) return -4;
    }

    // Each call draws new randomness, so the same output gives different bytes on different calls.
    fcmp::OsRandom rng;
    const RerandomizedOutput rerandomized =
        RerandomizedOutput::rerandomize(rng, points[0].value, points[1].value, points[2].value);
    rerandomized.write(std::span<uint8_t, RerandomizedOutput::kSize>(rerandomized_output_out,
                                                                     RerandomizedOutput::kSize));
    return 0;
  });
}

// Returns -2 if the re-randomised output cannot be read or its R is not opened, -3 or -4 if x or y
// cannot be read, and -5 if the tuple does not open under x and y. The proof and key image are
// written only on 0.
extern "C" int fcmp_pp_prove_sal(const uint8_t message[32], const uint8_t x[32],
                                 const uint8_t y[32], const uint8_t rerandomized_output[256],
                                 uint8_t proof_out[384], uint8_t key_image_out[32]) noexcept {
  return boundary([&] {
    const Repr msg = bytes_32(message);

    ByteReader output_reader{rerandomized_output, RerandomizedOutput::kSize};
    const fcmp::ReadResult<RerandomizedOutput> output = RerandomizedOutput::read(output_reader);
    if (!output.is_ok()) return -2;
    // An R that r_i and r_r_i do not open gives a proof that cannot verify;
    // whether it is opened is the caller's public result.
    if (!fcmp::declassify(output.value().r_matches_scalars())) return -2;

    Scalar x_scalar;
    Scalar y_scalar;
    ByteReader x_reader{x, 32};
    ByteReader y_reader{y, 32};
    // Once y has been read, both scalars are wiped on every path. They are wiped before open's
    // result is checked, so they never outlive the open.
    const auto wipe_xy = [&] {
      fcmp::wipe_value(x_scalar);
      fcmp::wipe_value(y_scalar);
    };
    // A nonzero result from read_secret_scalar is a failure.
    if (fcmp::read_secret_scalar(x_reader, x_scalar)) return -3;
    if (fcmp::read_secret_scalar(y_reader, y_scalar)) {
      wipe_xy();
      return -4;
    }
    const std::optional<fcmp::OpenedInputTuple> opened =
        fcmp::OpenedInputTuple::open(output.value(), x_scalar, y_scalar);
    wipe_xy();
    if (!opened) return -5;

    fcmp::OsRandom rng;
    // Fresh nonces are drawn for every proof. Only the message, the opened tuple and these nonces
    // feed prove_sal.
    const fcmp::SalNonces nonces = fcmp::SalNonces::draw(rng);
    const fcmp::SalProof proof = fcmp::prove_sal(msg, *opened, nonces);
    proof.proof.write(std::span<uint8_t, fcmp::SpendAuthAndLinkability::kSize>(
        proof_out, fcmp::SpendAuthAndLinkability::kSize));
    const Repr key_image = proof.key_image.to_bytes();
    std::memcpy(key_image_out, key_image.data(), key_image.size());
    return 0;
  });
}

// Returns false as soon as the tuple, the key image or the proof fails to decode. It returns true
// only when the batched equations hold.
extern "C" bool fcmp_pp_verify_sal(const uint8_t message[32], const uint8_t input[128],
                                   const uint8_t key_image[32], const uint8_t sal[384]) noexcept {
  return boundary([&] {
    // All four tuple points strictly decoded; the bytes then are their
    // canonical encodings, and O~, I~, R serve the proof as decoded.
    const std::optional<RerandomizedOutput> tuple =
        fcmp::read_input_tuple(std::span<const uint8_t, InputTuple::kSize>(input, InputTuple::kSize));
    if (!tuple) return false;

    ByteReader key_image_reader{key_image, 32};
    const fcmp::ReadResult<EdwardsPoint> L = fcmp::Ed25519::read_G(key_image_reader);
    if (!L.is_ok()) return false;

    ByteReader proof_reader{sal, fcmp::SpendAuthAndLinkability::kSize};
    const fcmp::ReadResult<fcmp::SpendAuthAndLinkability> proof =
        fcmp::SpendAuthAndLinkability::read(proof_reader);
    if (!proof.is_ok()) return false;

    fcmp::BatchVerifier batch(4);
    // A true return from verify_decoded is a rejection here. Otherwise its checks wait in batch,
    // and verify_vartime gives the final result.
    if (proof.value().verify_decoded(batch, bytes_32(message), InputTuple::from(input),
                                     tuple->O_tilde, tuple->I_tilde, tuple->R, L.value())) {
      return false;
    }
    return batch.verify_vartime();
  });
}
