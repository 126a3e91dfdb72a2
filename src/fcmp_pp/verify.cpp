// Verification at the C interface: verify inputs parsed from a transaction's
// FCMP++ proof, batch verification of any number of them, and membership
// verification alone. Every failure a host can cause is a false result or a
// negative code; counts are bounded by the bytes given before anything is
// sized from them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <variant>

#include "crypto/divisors/ed25519.h"
#include "crypto/ed25519/ed25519_suite.h"
#include "crypto/fcmps/fcmp.h"
#include "crypto/fcmps/fcmp_params.h"
#include "crypto/fcmps/tree_values.h"
#include "crypto/generalized-bulletproofs/generators.h"
#include "input-proofs/fcmp_generators.h"
#include "input-proofs/fcmp_params.h"
#include "input-proofs/fcmp_plus_plus.h"
#include "input-proofs/sal/input_tuple.h"
#include "input-proofs/sal/rerandomized_output.h"
#include "input-proofs/sal/spend_auth_and_linkability.h"
#include "multiexp/batch.h"
#include "platform/memory.h"
#include "src/fcmp_pp/c_interface.hpp"
#include "src/fcmp_pp/c_objects.hpp"
#include "src/fcmp_pp/fcmp_pp.h"
#include "src/fcmp_pp/tree_root.hpp"

// One transaction's proof and the values that travel beside it. Holds no
// secret; immutable once built.
struct fcmp_pp_verify_input {
  struct Record {
    // O~, I~ and R from the proof, then the host's pseudo-output C~, all as
    // given.
    fcmp::InputTuple tuple;
    fcmp::SpendAuthAndLinkability sal;
  };

  fcmp::TreeRoot tree_root;
  fcmp::Vec<Record> inputs;
  fcmp::Fcmp membership;
  fcmp::Vec<fcmp::EdwardsPoint> key_images;
  size_t n_layers;
  fcmp::Repr message;
};

namespace {

using fcmp::ByteReader;
using fcmp::EdwardsPoint;
using fcmp::Fcmp;
using fcmp::GbpBatchVerifier;
using fcmp::HeliosPoint;
using fcmp::Input;
using fcmp::InputTuple;
using fcmp::SelenePoint;
using fcmp::SpendAuthAndLinkability;
using fcmp::Vec;

// A tuple's four points, each strictly decoded, and the membership proof's
// Input of them; nothing when a point does not decode or is the identity.
struct DecodedTuple {
  fcmp::RerandomizedOutput points;
  Input input;
};

std::optional<DecodedTuple> decode_tuple(const InputTuple& tuple) {
  std::optional<fcmp::RerandomizedOutput> points = fcmp::read_input_tuple(tuple.bytes);
  if (!points) return std::nullopt;
  const EdwardsPoint* ordered[4] = {&points->O_tilde, &points->I_tilde, &points->R, &points->C_tilde};
  std::array<fcmp::AffinePoint<fcmp::FieldElement>, 4> xy;
  for (size_t k = 0; k < 4; ++k) {
    const fcmp::CtOption<fcmp::AffinePoint<fcmp::FieldElement>> mapped =
        fcmp::DivisorCurveAdapter<EdwardsPoint>::to_xy(*ordered[k]);
    if (mapped.is_some.unwrap_u8() != 1) return std::nullopt;
    xy[k] = mapped.value;
  }
  return DecodedTuple{*points, Input{xy[0], xy[1], xy[2], xy[3]}};
}

// Closes the two membership batches, Selene first.
bool close_membership_batches(GbpBatchVerifier<SelenePoint>&& selene_batch,
                              GbpBatchVerifier<HeliosPoint>&& helios_batch) {
  if (!fcmp::SELENE_FCMP_GENERATORS().verify(std::move(selene_batch))) return false;
  return fcmp::HELIOS_FCMP_GENERATORS().verify(std::move(helios_batch));
}

// Queues one verify input's SA+L proofs into the Ed25519 batch and its
// membership proof into the curve batches; false for anything that does
// not decode or a membership proof that cannot be checked.
bool queue_verify_input(const fcmp_pp_verify_input& verify_input, fcmp::BatchVerifier& ed25519_batch,
                        GbpBatchVerifier<SelenePoint>& selene_batch, GbpBatchVerifier<HeliosPoint>& helios_batch) {
  const size_t n = verify_input.inputs.size();
  if (verify_input.key_images.size() != n) return false;
  Vec<Input> inputs;
  inputs.reserve(n);
  for (size_t k = 0; k < n; ++k) {
    const fcmp_pp_verify_input::Record& record = verify_input.inputs[k];
    // Each tuple point is decoded once, for the SA+L proof and the
    // membership proof alike.
    const std::optional<DecodedTuple> tuple = decode_tuple(record.tuple);
    if (!tuple) return false;
    if (record.sal.verify_decoded(ed25519_batch, verify_input.message, record.tuple, tuple->points.O_tilde,
                                  tuple->points.I_tilde, tuple->points.R, verify_input.key_images[k])) {
      return false;
    }
    inputs.push_back(tuple->input);
  }
  return !verify_input.membership.verify(fcmp::FCMP_PARAMS(), selene_batch, helios_batch,
                                         verify_input.tree_root, verify_input.n_layers, inputs);
}

int verify_input_new(const uint8_t* message, const uint8_t* proof, size_t proof_len, size_t n_tree_layers,
                     const fcmp_pp_tree_root* tree_root, const uint8_t* const* pseudo_outs, size_t n_pseudo_outs,
                     const uint8_t* const* key_images, size_t n_key_images, fcmp_pp_verify_input** out) {
  if (out == nullptr) return -1;
  if (n_pseudo_outs == 0) return -2;
  if (n_pseudo_outs != n_key_images) return -3;
  const size_t n = n_pseudo_outs;
  // The input records alone must fit the bytes given: no list is sized
  // from a count the proof cannot hold.
  if (n > proof_len / fcmp::FcmpPlusPlus::kInputRecordSize) return -5;

  Vec<fcmp_pp_verify_input::Record> records;
  records.reserve(n);
  ByteReader reader{proof, proof_len};
  for (size_t k = 0; k < n; ++k) {
    fcmp_pp_verify_input::Record record;
    constexpr size_t kPoints = fcmp::FcmpPlusPlus::kRecordPointsSize;
    std::copy_n(reader.data, kPoints, record.tuple.bytes.begin());
    std::copy_n(pseudo_outs[k], 32, record.tuple.bytes.begin() + kPoints);
    reader.data += kPoints;
    reader.remaining -= kPoints;
    const fcmp::ReadResult<SpendAuthAndLinkability> sal = SpendAuthAndLinkability::read(reader);
    if (!sal.is_ok()) return -5;
    record.sal = sal.value();
    records.push_back(record);
  }
  std::variant<Fcmp, fcmp::ReadError> membership = Fcmp::read(reader, n, n_tree_layers);
  if (!std::holds_alternative<Fcmp>(membership)) return -5;

  Vec<EdwardsPoint> decoded_key_images;
  decoded_key_images.reserve(n);
  for (size_t k = 0; k < n; ++k) {
    ByteReader key_image{key_images[k], 32};
    const fcmp::ReadResult<EdwardsPoint> point = fcmp::Ed25519::read_G(key_image);
    if (!point.is_ok()) return -6;
    decoded_key_images.push_back(point.value());
  }

  *out = fcmp::c_interface::new_object<fcmp_pp_verify_input>(
      tree_root->root, std::move(records), std::get<Fcmp>(std::move(membership)), std::move(decoded_key_images),
      n_tree_layers, fcmp::c_interface::bytes_32(message));
  return 0;
}

bool verify(const fcmp_pp_verify_input* const* verify_inputs, size_t n) {
  // Grows as SA+L proofs are queued (four groups each), not sized from the
  // array up front: the host may repeat one verify input without bound, and
  // the first that fails ends the call.
  fcmp::BatchVerifier ed25519_batch;
  GbpBatchVerifier<SelenePoint> selene_batch = GbpBatchVerifier<SelenePoint>::new_();
  GbpBatchVerifier<HeliosPoint> helios_batch = GbpBatchVerifier<HeliosPoint>::new_();
  for (size_t k = 0; k < n; ++k) {
    if (!queue_verify_input(*verify_inputs[k], ed25519_batch, selene_batch, helios_batch)) return false;
  }
  if (!ed25519_batch.verify_vartime()) return false;
  return close_membership_batches(std::move(selene_batch), std::move(helios_batch));
}

bool verify_membership(const uint8_t* tuples, size_t n, const fcmp_pp_tree_root* tree_root, size_t n_tree_layers,
                       const uint8_t* proof, size_t proof_len) {
  // Read first: a count the proof bytes cannot hold sizes no list.
  ByteReader reader{proof, proof_len};
  const std::variant<Fcmp, fcmp::ReadError> membership = Fcmp::read(reader, n, n_tree_layers);
  if (!std::holds_alternative<Fcmp>(membership)) return false;

  // Grows as tuples decode: n is not bounded by the proof bytes, and the
  // first tuple that fails ends the call.
  Vec<Input> inputs;
  for (size_t k = 0; k < n; ++k) {
    const std::optional<DecodedTuple> tuple = decode_tuple(InputTuple::from(tuples + k * InputTuple::kSize));
    if (!tuple) return false;
    inputs.push_back(tuple->input);
  }

  GbpBatchVerifier<SelenePoint> selene_batch = GbpBatchVerifier<SelenePoint>::new_();
  GbpBatchVerifier<HeliosPoint> helios_batch = GbpBatchVerifier<HeliosPoint>::new_();
  if (std::get<Fcmp>(membership).verify(fcmp::FCMP_PARAMS(), selene_batch, helios_batch,
                                        tree_root->root, n_tree_layers, inputs)) {
    return false;
  }
  return close_membership_batches(std::move(selene_batch), std::move(helios_batch));
}

}  // namespace

extern "C" {

int fcmp_pp_verify_input_new(const uint8_t* message, const uint8_t* proof, size_t proof_len, size_t n_tree_layers,
                             const fcmp_pp_tree_root* tree_root, const uint8_t* const* pseudo_outs,
                             size_t n_pseudo_outs, const uint8_t* const* key_images, size_t n_key_images,
                             fcmp_pp_verify_input** out) noexcept {
  return fcmp::c_interface::boundary([&] {
    return verify_input_new(message, proof, proof_len, n_tree_layers, tree_root, pseudo_outs, n_pseudo_outs,
                            key_images, n_key_images, out);
  });
}

bool fcmp_pp_verify(fcmp_pp_verify_input* const* verify_inputs, size_t n) noexcept {
  return fcmp::c_interface::boundary([&] { return verify(verify_inputs, n); });
}

bool fcmp_pp_verify_membership(const uint8_t* inputs, size_t n, const fcmp_pp_tree_root* tree_root,
                               size_t n_tree_layers, const uint8_t* proof, size_t proof_len) noexcept {
  return fcmp::c_interface::boundary(
      [&] { return verify_membership(inputs, n, tree_root, n_tree_layers, proof, proof_len); });
}

size_t fcmp_pp_n_inputs(const fcmp_pp_verify_input* verify_input) noexcept {
  return verify_input->key_images.size();
}

void destroy_fcmp_pp_verify_input(fcmp_pp_verify_input* verify_input) noexcept {
  fcmp::c_interface::delete_object(verify_input);
}

#if defined(_WIN32) && defined(__i386__)
// A do-nothing fallback that the exception runtime's strong _Unwind_Resume
// overrides wherever it is linked, as it is in every C++ image. Only here:
// on ELF hosts a weak definition inside the program would win over the
// shared runtime's and break every host's exception propagation.
__attribute__((weak)) void _Unwind_Resume(void*) {}
#endif

}  // extern "C"
