// The arithmetic-circuit prover's work on witness data: the sums that fill
// the polynomial slots, the product polynomial's coefficients, the
// evaluation at x, and the commitment of secret scalars with its pair list
// wiped, with every witness-derived entry marked secret. Only the slot
// lengths are public.
#include <cstddef>
#include <cstdint>
#include <utility>

#include "crypto/generalized-bulletproofs/arithmetic_circuit_proof.h"
#include "ct_harness.h"

namespace fcmp {
namespace {

template <typename F>
ScalarVector<F> secret_vector(size_t n, uint8_t seed) {
  SecretVec<F> elements;
  for (size_t i = 0; i < n; ++i) elements.push_back(ct::fixed_scalar<F>(static_cast<uint8_t>(seed + i)));
  if (n > 1) elements[1] = F::ZERO;
  ct::secret(elements.data(), elements.size() * sizeof(F));
  return ScalarVector<F>(std::move(elements));
}

template <typename F>
void declassify(const ScalarVector<F>& v) {
  ct::public_(v.elements().data(), v.size() * sizeof(F));
}

template <typename Suite>
void prover_stages_on_secrets() {
  using F = typename Suite::F;
  using G = typename Suite::G;
  namespace detail = arithmetic_circuit_detail;
  constexpr size_t n = 4;

  // c = 1: six slots, left slots 0 and 1 empty, lists of the lengths a
  // partial witness and cut weight lists give.
  Vec<ScalarVector<F>> left(6);
  Vec<ScalarVector<F>> right(6);
  left[2] = detail::padded_sum(secret_vector<F>(3, 1), secret_vector<F>(4, 10));
  left[3] = secret_vector<F>(2, 20);
  left[4] = secret_vector<F>(3, 30);
  left[5] = secret_vector<F>(n, 40);
  right[0] = secret_vector<F>(n, 50);
  right[1] = secret_vector<F>(1, 60);
  right[2] = detail::padded_sum(secret_vector<F>(4, 70), secret_vector<F>(3, 80));
  right[5] = secret_vector<F>(n, 90);

  const ScalarVector<F> product = detail::product_coefficients<F>(left, right, 2);
  const ScalarVector<F> x_powers = ScalarVector<F>::powers(ct::fixed_scalar<F>(7), product.size());
  const ScalarVector<F> left_evaluation = detail::evaluate<F>(left, x_powers, n);
  const ScalarVector<F> right_evaluation = detail::evaluate<F>(right, x_powers, n);
  declassify(product);
  declassify(left_evaluation);
  declassify(right_evaluation);

  const ScalarVector<F> scalars = secret_vector<F>(5, 100);
  SecretVec<MultiexpPair<G>> pairs;
  G point = G::generator();
  for (const F& scalar : scalars) {
    pairs.emplace_back(scalar, point);
    point = point.double_();
  }
  G sum = detail::secret_multiexp<G>(std::move(pairs));
  ct::public_(sum);
  (void)sum.to_bytes();
  for (ScalarVector<F>& slot : left) declassify(slot);
  for (ScalarVector<F>& slot : right) declassify(slot);
  declassify(scalars);
}

CT_CASE(arithmetic_circuit_prover_helios) { prover_stages_on_secrets<Helios>(); }
CT_CASE(arithmetic_circuit_prover_selene) { prover_stages_on_secrets<Selene>(); }

}  // namespace
}  // namespace fcmp
