// The blinds of a re-randomised output: taken out of its 256 bytes, each
// decomposed and multiplied, with its divisor, against its generator, and
// the four of an output bundled.
#include <optional>
#include <string>
#include <utility>

#include "crypto/ed25519/ed25519_suite.h"
#include "crypto/ed25519/scalar.h"
#include "crypto/fcmps/output_blinds.h"
#include "input-proofs/compressed_point.h"
#include "input-proofs/generators/ed25519_generators.h"
#include "input-proofs/sal/rerandomized_output.h"
#include "platform/fatal.h"
#include "platform/once.h"
#include "src/fcmp_pp/blind_objects.hpp"
#include "src/fcmp_pp/c_interface.hpp"
#include "src/fcmp_pp/c_objects.hpp"
#include "src/fcmp_pp/fcmp_pp.h"

namespace fcmp::c_interface {
namespace {

// The interface's own T: the same point as the input proofs' T, read here
// with the strict point reader.
const EdwardsPoint& interface_t() {
  static const NoDestroy<EdwardsPoint> kT([] {
    ByteReader reader{CompressedPoint::T.bytes.data(), CompressedPoint::T.bytes.size()};
    const ReadResult<EdwardsPoint> point = Ed25519::read_G(reader);
    if (!point.is_ok()) panic(std::string("couldn't decompress `CompressedPoint::T`: ") + point.error().message);
    return point.value();
  }());
  return kT.get();
}

// The scalar the 32 bytes encode, or zero when they are not canonical:
// canonical or not is all the branch reveals, and zero is no blind.
Scalar blind_scalar(const uint8_t* bytes) {
  Repr repr;
  for (size_t k = 0; k < repr.size(); ++k) repr[k] = bytes[k];
  CtOption<Scalar> scalar = Scalar::from_repr(repr);
  wipe_value(repr);
  const Scalar blind = Scalar::conditional_select(Scalar::ZERO, scalar.value, scalar.is_some);
  wipe_value(scalar);
  return blind;
}

// Prepares the blind the bytes encode with `prepare`, the library's
// constructor, which forces its generators only for a usable blind; -2
// for bytes that are zero or not a canonical scalar.
template <typename Object, typename Prepare>
int prepare_blind(const uint8_t* bytes, Object** out, Prepare prepare) {
  if (out == nullptr) return -1;
  Scalar s = blind_scalar(bytes);
  auto blind = prepare(s);
  wipe_value(s);
  if (!blind) return -2;
  *out = new_object<Object>(std::move(*blind));
  return 0;
}

// Reads the 256 bytes as a re-randomised output and writes the blind
// `take` gives of it as its canonical encoding; -1 when they do not read.
// The read output wipes its scalars when it is dropped.
template <typename Take>
int extract_blind(const uint8_t* rerandomized_output, uint8_t* blind_out, Take take) {
  ByteReader reader{rerandomized_output, RerandomizedOutput::kSize};
  const ReadResult<RerandomizedOutput> read = RerandomizedOutput::read(reader);
  if (!read.is_ok()) return -1;
  Scalar blind = take(read.value());
  Repr bytes = blind.to_repr();
  for (size_t k = 0; k < bytes.size(); ++k) blind_out[k] = bytes[k];
  wipe_value(bytes);
  wipe_value(blind);
  return 0;
}

}  // namespace
}  // namespace fcmp::c_interface

using fcmp::c_interface::delete_object;
using fcmp::c_interface::new_object;

extern "C" {

int o_blind(const uint8_t rerandomized_output[256], uint8_t o_blind_out[32]) noexcept {
  return fcmp::c_interface::boundary([&] {
    return fcmp::c_interface::extract_blind(rerandomized_output, o_blind_out,
                                            [](const fcmp::RerandomizedOutput& r) { return r.o_blind(); });
  });
}

int i_blind(const uint8_t rerandomized_output[256], uint8_t i_blind_out[32]) noexcept {
  return fcmp::c_interface::boundary([&] {
    return fcmp::c_interface::extract_blind(rerandomized_output, i_blind_out,
                                            [](const fcmp::RerandomizedOutput& r) { return r.i_blind(); });
  });
}

int i_blind_blind(const uint8_t rerandomized_output[256], uint8_t i_blind_blind_out[32]) noexcept {
  return fcmp::c_interface::boundary([&] {
    return fcmp::c_interface::extract_blind(rerandomized_output, i_blind_blind_out,
                                            [](const fcmp::RerandomizedOutput& r) { return r.r_r_i; });
  });
}

int c_blind(const uint8_t rerandomized_output[256], uint8_t c_blind_out[32]) noexcept {
  return fcmp::c_interface::boundary([&] {
    return fcmp::c_interface::extract_blind(rerandomized_output, c_blind_out,
                                            [](const fcmp::RerandomizedOutput& r) { return r.c_blind(); });
  });
}

int blind_o_blind(const uint8_t blind[32], fcmp_pp_prepared_blind** blinded_out) noexcept {
  return fcmp::c_interface::boundary([&] {
    return fcmp::c_interface::prepare_blind(
        blind, blinded_out, [](const fcmp::Scalar& s) { return fcmp::PreparedBlind::new_(fcmp::c_interface::interface_t, s); });
  });
}

int blind_i_blind_blind(const uint8_t blind[32], fcmp_pp_prepared_blind** blinded_out) noexcept
    FCMP_PP_ALIAS("blind_o_blind");

int blind_c_blind(const uint8_t blind[32], fcmp_pp_prepared_blind** blinded_out) noexcept {
  return fcmp::c_interface::boundary([&] {
    return fcmp::c_interface::prepare_blind(
        blind, blinded_out, [](const fcmp::Scalar& s) { return fcmp::PreparedBlind::new_(fcmp::EdwardsPoint::generator, s); });
  });
}

int blind_i_blind(const uint8_t blind[32], fcmp_pp_i_blind** blinded_out) noexcept {
  return fcmp::c_interface::boundary([&] {
    return fcmp::c_interface::prepare_blind(blind, blinded_out, &fcmp::IBlind::new_);
  });
}

void destroy_blinded_c_blind(fcmp_pp_prepared_blind* blinded) noexcept { delete_object(blinded); }

void destroy_blinded_o_blind(fcmp_pp_prepared_blind* blinded) noexcept
    FCMP_PP_ALIAS("destroy_blinded_c_blind");

void destroy_blinded_i_blind_blind(fcmp_pp_prepared_blind* blinded) noexcept
    FCMP_PP_ALIAS("destroy_blinded_c_blind");

void destroy_blinded_i_blind(fcmp_pp_i_blind* blinded) noexcept { delete_object(blinded); }

int output_blinds_new(const fcmp_pp_prepared_blind* o, const fcmp_pp_i_blind* i,
                      const fcmp_pp_prepared_blind* i_blind_blind, const fcmp_pp_prepared_blind* c,
                      fcmp_pp_output_blinds** out) noexcept {
  return fcmp::c_interface::boundary([&] {
    if (out == nullptr) return -1;
    *out = new_object<fcmp_pp_output_blinds>(fcmp::OutputBlinds{o->blind, i->blind, i_blind_blind->blind, c->blind});
    return 0;
  });
}

void destroy_output_blinds(fcmp_pp_output_blinds* blinds) noexcept { delete_object(blinds); }

}  // extern "C"
