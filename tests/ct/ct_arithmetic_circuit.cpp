// The arithmetic-circuit prover's work on witness data: the sums that fill
// the polynomial slots, the product polynomial's coefficients, the
// evaluation at x, and the commitment of secret scalars with its pair list
// wiped, with every witness-derived entry marked secret. Only the slot
// lengths are public. Then whole proofs with a secret witness and secret
// random draws: only the proof bytes and the blinded evaluations that the
// inner-product argument takes are public, so its variable-time work must
// see nothing else.
#include <cstddef>
#include <array>
#include <cstdint>
#include <optional>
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

// Deterministic bytes, marked secret as they are handed out.
struct SecretRandom {
  uint64_t state = 0x9e3779b97f4a7c15;
  void fill_bytes(uint8_t* out, size_t len) {
    for (size_t i = 0; i < len; ++i) {
      state = state * 6364136223846793005u + 1442695040888963407u;
      out[i] = static_cast<uint8_t>(state >> 56);
    }
    ct::secret(out, len);
  }
};

// n = 16 gates, one vector commitment of n values and the constraints
// aL(i) = CG(0, i): the inner-product argument runs its rounds on the
// original generators, then on generators it forms.
template <typename Suite>
void whole_proof_on_secrets() {
  using F = typename Suite::F;
  using G = typename Suite::G;
  constexpr size_t n = 16;
  Vec<G> points;
  for (uint64_t k = 1; k <= 2 * n + 2; ++k) points.push_back(G::generator() * F::from_u64(k));
  const Generators<G> set = std::get<Generators<G>>(Generators<G>::new_(
      points[0], points[1], Vec<G>(points.begin() + 2, points.begin() + 2 + n), Vec<G>(points.begin() + 2 + n, points.end())));

  SecretVec<F> left, right, output, values;
  const F mask = ct::fixed_scalar<F>(99);
  G commitment = set.h() * mask;
  Vec<LinComb<F>> constraints;
  for (size_t i = 0; i < n; ++i) {
    left.push_back(ct::fixed_scalar<F>(static_cast<uint8_t>(i)));
    right.push_back(ct::fixed_scalar<F>(static_cast<uint8_t>(100 + i)));
    output.push_back(left[i] * right[i]);
    values.push_back(left[i]);
    commitment += set.g_bold()[i] * values[i];
    constraints.push_back(LinComb<F>().term(F::ONE, Variable::aL(i)).term(-F::ONE, Variable::CG(0, i)));
  }
  for (SecretVec<F>* list : {&left, &right, &output, &values}) ct::secret(list->data(), list->size() * sizeof(F));
  ArithmeticCircuitWitness<F> witness{ScalarVector<F>(std::move(left)), ScalarVector<F>(std::move(right)),
                                      ScalarVector<F>(std::move(output)), {}, {}};
  witness.commitment_openings.emplace_back(ScalarVector<F>(std::move(values)), mask);
  ct::secret(witness.commitment_openings[0].mask);

  const Vec<G> commitments(1, commitment);
  auto statement = std::get<ArithmeticCircuitStatement<Suite>>(
      ArithmeticCircuitStatement<Suite>::new_(*set.reduce(n), std::move(constraints), commitments, Vec<G>()));
  Transcript transcript(std::array<uint8_t, 32>{7});
  transcript.push_commitment_lists<G>(commitments, Vec<G>());
  SecretRandom rng;
  const std::optional<AcError> error = std::move(statement).prove(rng, transcript, std::move(witness));
  // The commitment, then 3c + 13 + 2 log2 n items.
  check(!error && std::move(transcript).into_proof_bytes().size() == 32 * (1 + 3 + 13 + 2 * 4), "proof not made");
}

CT_CASE(arithmetic_circuit_prover_helios) { prover_stages_on_secrets<Helios>(); }
CT_CASE(arithmetic_circuit_prover_selene) { prover_stages_on_secrets<Selene>(); }
CT_CASE(arithmetic_circuit_proof_helios) { whole_proof_on_secrets<Helios>(); }
CT_CASE(arithmetic_circuit_proof_selene) { whole_proof_on_secrets<Selene>(); }

}  // namespace
}  // namespace fcmp
