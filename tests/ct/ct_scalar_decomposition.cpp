// Digit decomposition of secret scalars and interpolation of secret
// evaluations: memcheck flags any branch or memory index that depends on
// them. Only the decision whether a scalar has a decomposition is public.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "crypto/divisors/barycentric.h"
#include "crypto/divisors/scalar_decomposition.h"
#include "crypto/ed25519/field_element.h"
#include "crypto/ed25519/scalar.h"
#include "crypto/helioselene/field.h"
#include "ct_harness.h"

namespace {

template <typename S>
S from_wide(uint8_t seed) {
  std::array<uint8_t, 64> wide{};
  for (size_t i = 0; i < wide.size(); ++i) wide[i] = static_cast<uint8_t>(0x3b * i + seed);
  return S::from_uniform_bytes(wide);
}

template <typename S>
S from_small(uint8_t n) {
  fcmp::Repr r{};
  r[0] = n;
  return S::from_repr(r).value;
}

// Scalars that take every road: below D (decomposed as s + m, with carries
// and splits), exactly D (nothing to do), m - 1 and a random one (many
// splits), zero, and for Ed25519 bytes that are not canonical.
template <typename S>
std::vector<S> samples() {
  constexpr size_t D = fcmp::ScalarDecomposition<S>::DIGITS;
  std::vector<S> out = {from_small<S>(1),
                        from_small<S>(3),
                        from_small<S>(static_cast<uint8_t>(D - 1)),
                        from_small<S>(static_cast<uint8_t>(D)),
                        -S::ONE,
                        from_wide<S>(0x17),
                        S::ZERO};
  if constexpr (std::is_same_v<S, fcmp::Scalar>) {
    fcmp::Repr r;
    r.fill(0xff);
    out.push_back(fcmp::Scalar::from_repr(r).value);
  }
  return out;
}

template <typename S>
void check_decomposition() {
  constexpr size_t D = fcmp::ScalarDecomposition<S>::DIGITS;
  for (S s : samples<S>()) {
    std::array<uint64_t, D> digits{};
    fcmp::ct::secret(s);
    const fcmp::Choice decomposable = fcmp::scalar_decomposition_detail::decomposable(s);
    fcmp::scalar_decomposition_detail::write_digits(s, std::span<uint64_t, D>(digits));
    fcmp::ct::public_(decomposable);
    fcmp::ct::public_(digits);
    fcmp::ct::public_(s);
  }
}

CT_CASE(scalar_decomposition_ed25519) { check_decomposition<fcmp::Scalar>(); }
CT_CASE(scalar_decomposition_helios) { check_decomposition<fcmp::HelioseleneField>(); }
CT_CASE(scalar_decomposition_selene) { check_decomposition<fcmp::FieldElement>(); }

template <typename F>
void check_interpolation(size_t n) {
  const fcmp::Interpolator<F> interpolator(n);
  std::vector<F> evaluations;
  for (size_t i = 0; i < n; ++i) evaluations.push_back(from_wide<F>(static_cast<uint8_t>(i)));
  evaluations[1] = F::ZERO;
  fcmp::ct::secret(evaluations.data(), evaluations.size() * sizeof(F));
  const auto coefficients = interpolator.interpolate(evaluations);
  fcmp::ct::public_(coefficients->data(), coefficients->size() * sizeof(F));
  fcmp::ct::public_(evaluations.data(), evaluations.size() * sizeof(F));
}

CT_CASE(interpolation_field_element) { check_interpolation<fcmp::FieldElement>(131); }
CT_CASE(interpolation_helioselene_field) { check_interpolation<fcmp::HelioseleneField>(131); }

}  // namespace
