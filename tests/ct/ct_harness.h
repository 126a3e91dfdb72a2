// Constant-time checks under valgrind memcheck.
//
// Each case marks its secret inputs undefined with secret(); memcheck then
// reports any conditional branch or memory index that depends on them.
// Results are declassified with public_() before they are compared. Outside
// valgrind the client requests are no-ops, so the program also runs plainly.
#pragma once

#include <valgrind/memcheck.h>

#include <cstddef>

namespace fcmp::ct {

inline void secret(const void* p, size_t n) { VALGRIND_MAKE_MEM_UNDEFINED(p, n); }
inline void public_(const void* p, size_t n) { VALGRIND_MAKE_MEM_DEFINED(p, n); }

template <typename T>
void secret(const T& v) { secret(&v, sizeof(T)); }
template <typename T>
void public_(const T& v) { public_(&v, sizeof(T)); }

using CaseFn = void (*)();
struct Registrar {
  Registrar(const char* name, CaseFn fn);
};

}  // namespace fcmp::ct

#define CT_CASE(name)                                                   \
  static void ct_case_##name();                                         \
  static const ::fcmp::ct::Registrar ct_reg_##name(#name, ct_case_##name); \
  static void ct_case_##name()
