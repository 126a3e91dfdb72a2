// Constant-time checks under valgrind memcheck.
//
// Each case marks its secret inputs undefined with secret(); memcheck then
// reports any conditional branch or memory index that depends on them.
// Results are declassified with public_() before they are compared. Outside
// valgrind the client requests are no-ops, so the program also runs plainly.
#pragma once

#include <valgrind/memcheck.h>

#include <cstddef>
#include <cstdint>
#include <span>

namespace fcmp::ct {

inline void secret(const void* p, size_t n) { VALGRIND_MAKE_MEM_UNDEFINED(p, n); }
inline void public_(const void* p, size_t n) { VALGRIND_MAKE_MEM_DEFINED(p, n); }

template <typename T>
void secret(const T& v) { secret(&v, sizeof(T)); }
template <typename T>
void public_(const T& v) { public_(&v, sizeof(T)); }

// A deterministic scalar of type S from one seed byte, for cases that need
// fixed inputs before anything is marked secret.
template <typename S>
S fixed_scalar(uint8_t seed) {
  uint8_t wide[64];
  for (size_t i = 0; i < sizeof wide; ++i) wide[i] = static_cast<uint8_t>(seed * 31 + i * 7);
  return S::from_uniform_bytes(std::span<const uint8_t, 64>(wide));
}

using CaseFn = void (*)();
struct Registrar {
  Registrar(const char* name, CaseFn fn);
};

}  // namespace fcmp::ct

#define CT_CASE(name)                                                   \
  static void ct_case_##name();                                         \
  static const ::fcmp::ct::Registrar ct_reg_##name(#name, ct_case_##name); \
  static void ct_case_##name()
