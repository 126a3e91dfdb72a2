// Scalar vectors on witness data: element-wise sums and products, scaling,
// inner products, powers of a secret base and the split, with every element
// (and the base) marked secret. Only the lengths are public.
#include <cstddef>
#include <cstdint>
#include <utility>

#include "crypto/ed25519/field_element.h"
#include "crypto/generalized-bulletproofs/scalar_vector.h"
#include "crypto/helioselene/field.h"
#include "ct_harness.h"

namespace {

template <typename F>
fcmp::ScalarVector<F> secret_vector(size_t n, uint8_t seed) {
  fcmp::SecretVec<F> elements;
  for (size_t i = 0; i < n; ++i) elements.push_back(fcmp::ct::fixed_scalar<F>(static_cast<uint8_t>(seed + i)));
  elements.push_back(F::ZERO);
  elements.push_back(-F::ONE);
  fcmp::ct::secret(elements.data(), elements.size() * sizeof(F));
  return fcmp::ScalarVector<F>(std::move(elements));
}

template <typename F>
void declassify(const fcmp::ScalarVector<F>& v) {
  fcmp::ct::public_(v.elements().data(), v.size() * sizeof(F));
}

template <typename F>
void check_scalar_vector() {
  const fcmp::ScalarVector<F> a = secret_vector<F>(9, 1);
  const fcmp::ScalarVector<F> b = secret_vector<F>(6, 40);
  F s = fcmp::ct::fixed_scalar<F>(99);
  fcmp::ct::secret(s);

  // Fold-like chain over unequal lengths, then an inner product.
  const fcmp::ScalarVector<F> folded = fcmp::ScalarVector<F>(a) * s + fcmp::ScalarVector<F>(b) * a;
  F ip = folded.inner_product(a);
  F ip2 = a.inner_product_without_length_checks(b);
  declassify(folded);
  fcmp::ct::public_(ip);
  fcmp::ct::public_(ip2);

  const fcmp::ScalarVector<F> powers = fcmp::ScalarVector<F>::powers(s, 33);
  declassify(powers);

  auto [first, rest] = fcmp::ScalarVector<F>(a).split_at_power_of_two();
  declassify(first);
  declassify(rest);
  declassify(a);
  declassify(b);
  fcmp::ct::public_(s);
}

CT_CASE(scalar_vector_field_element) { check_scalar_vector<fcmp::FieldElement>(); }
CT_CASE(scalar_vector_helioselene_field) { check_scalar_vector<fcmp::HelioseleneField>(); }

}  // namespace
