// Glue shared by the C interface's sources: copies between the header's
// value structs and the library's types, the boundary every exported
// function runs its body in, and second exported names.
#pragma once

#include <bit>
#include <exception>
#include <new>
#include <stdexcept>
#include <type_traits>

#include "crypto/ed25519/ff.h"
#include "crypto/ed25519/field_element.h"
#include "crypto/helioselene/field.h"
#include "crypto/helioselene/helios.h"
#include "crypto/helioselene/selene.h"
#include "platform/fatal.h"
#include "src/fcmp_pp/fcmp_pp.h"

// Defines a second exported symbol for the function named `target`, which
// must be defined in the same source: `RESULT second(ARGS) noexcept
// FCMP_PP_ALIAS("first");`.
#define FCMP_PP_ALIAS(target) __attribute__((alias(target)))

namespace fcmp::c_interface {

// The header's structs hold the in-memory forms byte for byte.
static_assert(sizeof(fcmp_pp_helios_scalar) == sizeof(HelioseleneField));
static_assert(sizeof(fcmp_pp_selene_scalar) == sizeof(FieldElement));
static_assert(sizeof(fcmp_pp_helios_point) == sizeof(HeliosPoint));
static_assert(sizeof(fcmp_pp_selene_point) == sizeof(SelenePoint));

inline HelioseleneField from_c(const fcmp_pp_helios_scalar& v) { return std::bit_cast<HelioseleneField>(v); }
inline FieldElement from_c(const fcmp_pp_selene_scalar& v) { return std::bit_cast<FieldElement>(v); }
inline HeliosPoint from_c(const fcmp_pp_helios_point& v) { return std::bit_cast<HeliosPoint>(v); }
inline SelenePoint from_c(const fcmp_pp_selene_point& v) { return std::bit_cast<SelenePoint>(v); }

inline fcmp_pp_helios_scalar to_c(const HelioseleneField& v) { return std::bit_cast<fcmp_pp_helios_scalar>(v); }
inline fcmp_pp_selene_scalar to_c(const FieldElement& v) { return std::bit_cast<fcmp_pp_selene_scalar>(v); }
inline fcmp_pp_helios_point to_c(const HeliosPoint& v) { return std::bit_cast<fcmp_pp_helios_point>(v); }
inline fcmp_pp_selene_point to_c(const SelenePoint& v) { return std::bit_cast<fcmp_pp_selene_point>(v); }

inline Repr bytes_32(const uint8_t* p) {
  Repr r;
  for (size_t i = 0; i < r.size(); ++i) r[i] = p[i];
  return r;
}

// Runs an exported function's body. Failures the host can cause are
// results; the library's containers allocate through the fatal path. An
// exception that still escapes (a container asked for more elements than it
// can address) ends the process with a diagnostic instead of reaching
// std::terminate or the host.
template <typename Body>
auto boundary(Body&& body) noexcept -> std::invoke_result_t<Body> {
  try {
    return body();
  } catch (const std::length_error&) {
    panic("capacity overflow");
  } catch (const std::bad_alloc&) {
    panic("memory allocation failed");
  } catch (...) {
    panic("an exception reached the C interface");
  }
}

}  // namespace fcmp::c_interface
