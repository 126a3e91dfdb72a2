// Conversions between the in-memory forms of Helios and Selene values and
// their canonical 32-byte encodings.
#include <cstring>

#include "crypto/helioselene/ciphersuite.h"
#include "crypto/helioselene/divisor_curves.h"
#include "src/fcmp_pp/c_interface.hpp"

using namespace fcmp;
using namespace fcmp::c_interface;

namespace {

template <typename Suite, typename Out>
int point_from_bytes(const uint8_t* bytes, Out* out) {
  if (out == nullptr) return -1;
  ByteReader reader{bytes, 32};
  const ReadResult<typename Suite::G> point = Suite::read_G(reader);
  if (!point.is_ok()) return -2;
  *out = to_c(point.value());
  return 0;
}

template <typename Suite, typename Out>
int scalar_from_bytes(const uint8_t* bytes, Out* out) {
  if (out == nullptr) return -1;
  ByteReader reader{bytes, 32};
  ReadResult<typename Suite::F> scalar = Suite::read_F(reader);
  if (!scalar.is_ok()) return -2;
  *out = to_c(scalar.value());
  return 0;
}

// The affine x of a point is already in the in-memory form of the other
// curve's scalar: no conversion between forms.
template <typename Point, typename Out>
int point_to_x(const Point& point, Out* out) {
  if (out == nullptr) return -1;
  const auto xy = DivisorCurveAdapter<Point>::to_xy(point);
  if (xy.is_some.unwrap_u8() != 1) return -2;
  *out = to_c(xy.value.x);
  return 0;
}

void write_32(const Repr& bytes, uint8_t* out) { std::memcpy(out, bytes.data(), bytes.size()); }

}  // namespace

extern "C" {

int helios_point_from_bytes(const uint8_t bytes[32], fcmp_pp_helios_point* out) noexcept {
  return boundary([&] { return point_from_bytes<Helios>(bytes, out); });
}

int selene_point_from_bytes(const uint8_t bytes[32], fcmp_pp_selene_point* out) noexcept {
  return boundary([&] { return point_from_bytes<Selene>(bytes, out); });
}

void helios_point_to_bytes(const fcmp_pp_helios_point* point, uint8_t out[32]) noexcept {
  write_32(from_c(*point).to_bytes(), out);
}

void selene_point_to_bytes(const fcmp_pp_selene_point* point, uint8_t out[32]) noexcept {
  write_32(from_c(*point).to_bytes(), out);
}

int helios_point_to_selene_scalar(fcmp_pp_helios_point point, fcmp_pp_selene_scalar* out) noexcept {
  return boundary([&] { return point_to_x(from_c(point), out); });
}

int selene_point_to_helios_scalar(fcmp_pp_selene_point point, fcmp_pp_helios_scalar* out) noexcept {
  return boundary([&] { return point_to_x(from_c(point), out); });
}

int helios_scalar_from_bytes(const uint8_t bytes[32], fcmp_pp_helios_scalar* out) noexcept {
  return boundary([&] { return scalar_from_bytes<Helios>(bytes, out); });
}

int selene_scalar_from_bytes(const uint8_t bytes[32], fcmp_pp_selene_scalar* out) noexcept {
  return boundary([&] { return scalar_from_bytes<Selene>(bytes, out); });
}

// The in-memory bytes are the canonical value already; no range check.
void helios_scalar_to_bytes(const fcmp_pp_helios_scalar* scalar, uint8_t out[32]) noexcept {
  std::memcpy(out, scalar->bytes, sizeof(scalar->bytes));
}

// One Montgomery reduction of the 32 bytes: below 2^255 - 19 for any bytes,
// the canonical encoding for every value this interface makes.
void selene_scalar_to_bytes(const fcmp_pp_selene_scalar* scalar, uint8_t out[32]) noexcept {
  write_32(from_c(*scalar).to_repr(), out);
}

fcmp_pp_helios_scalar helios_zero_scalar(void) noexcept { return fcmp_pp_helios_scalar{}; }

// Zero has the same 32 bytes in both forms; the two structs differ in name
// only, so the second name is the same function.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattribute-alias"
fcmp_pp_selene_scalar selene_zero_scalar(void) noexcept FCMP_PP_ALIAS("helios_zero_scalar");
#pragma GCC diagnostic pop

}  // extern "C"
