// The membership circuit's layers over real witnesses: Ed25519 outputs
// re-randomised by random blinds for the first layer and the leaf tuple
// membership, and Helios and Selene branch hashes un-blinded by the
// additional layers. Constraints are judged by an evaluator over the
// statement's witness, not by the circuit's own evaluation.
#include "crypto/fcmps/membership_circuit.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "circuit_checks.h"
#include "crypto/divisors/ed25519.h"
#include "crypto/ed25519/edwards_point.h"
#include "crypto/ed25519/scalar.h"
#include "crypto/fcmps/ec-gadgets/dlog_challenge.h"
#include "crypto/fcmps/ec-gadgets/generator_table.h"
#include "crypto/fcmps/first_layer_tape.h"
#include "crypto/fcmps/vector_commitment_tape.h"
#include "crypto/generalized-bulletproofs/transcript.h"
#include "crypto/helioselene/ciphersuite.h"
#include "crypto/helioselene/divisor_curves.h"
#include "input-proofs/generator_t.h"
#include "input-proofs/generators/ed25519_generators.h"
#include "scalar_mul_witness.h"

namespace fcmp::test {
namespace {

using F1 = FieldElement;
using Ed25519Table = GeneratorTable<F1, Ed25519DlogParameters>;

// Every build draws from a transcript with this context, so prover and verifier builds of the same
// case get the same challenges.
constexpr std::array<uint8_t, 32> kContext{7};

template <typename P>
CurveCoefficients<CoordinateField<P>> curve_of() {
  // The a and b coefficients of P's curve, as the divisor adapter gives them.
  return {DivisorCurveAdapter<P>::a(), DivisorCurveAdapter<P>::b()};
}

// Satisfaction of every constraint under the statement's witness: the
// count of constraints that do not evaluate to zero.
template <typename Suite>
size_t unsatisfied(fcmp::Circuit<typename Suite::F> circuit, size_t rows, size_t commitments) {
  using G = typename Suite::G;
  const Generators<G> gens = small_generators<G>(rows);
  // finish turns the circuit into a statement over `rows` generators plus the witness the circuit
  // collected. `commitments` must match the tape's commitment count.
  CircuitStatement<Suite> s = finish<Suite>(std::move(circuit), *gens.reduce(rows), commitments, 0);
  size_t failing = 0;
  for (const LinComb<typename Suite::F>& c : s.statement.constraints()) {
    // Each constraint is evaluated against the witness directly. A result of 0 means every
    // constraint holds.
    if (!evaluate(c, *s.witness).is_zero().unwrap_u8()) ++failing;
  }
  return failing;
}

// One output (O, I, C) and its blinds o, i, r, c, with the re-randomised
// points and every multiplication's prepared witness.
struct FirstLayerCase {
  CurveCoefficients<F1> curve = curve_of<EdwardsPoint>();
  // The four generator tables, in the order T, U, V, G. This is also the order in which
  // discrete_log_challenge receives them in every build.
  std::array<Ed25519Table, 4> tables = {table(T()), table(FCMP_PLUS_PLUS_U()), table(FCMP_PLUS_PLUS_V()),
                                        table(EdwardsPoint::generator())};
  Scalar o, i, r, c;
  EdwardsPoint O, I, C;
  ScalarMulWitness<EdwardsPoint> o_t, i_u, i_v, r_t, c_g;
  Input constants;

  FirstLayerCase() {
    OsRandom rng;
    const EdwardsPoint G = EdwardsPoint::generator();
    o = Scalar::random(rng);
    i = Scalar::random(rng);
    r = Scalar::random(rng);
    c = Scalar::random(rng);
    O = G * Scalar::random(rng);
    I = G * Scalar::random(rng);
    C = G * Scalar::random(rng);
    o_t = scalar_mul_witness(T(), o);
    i_u = scalar_mul_witness(FCMP_PLUS_PLUS_U(), i);
    i_v = scalar_mul_witness(FCMP_PLUS_PLUS_V(), i);
    r_t = scalar_mul_witness(T(), r);
    c_g = scalar_mul_witness(G, c);
    const auto affine = [](const EdwardsPoint& p) { return DivisorCurveAdapter<EdwardsPoint>::to_xy(p).value; };
    // These are the re-randomised tuple O − o·T, I − i·U, r·T − i·V and C − c·G. The first layer
    // gets them as constants, and it gets the blinds only through the multiplication witnesses
    // above.
    constants = {affine(O - T() * o), affine(I - FCMP_PLUS_PLUS_U() * i), affine(T() * r - FCMP_PLUS_PLUS_V() * i),
                 affine(C - G * c)};
  }

  static Ed25519Table table(const EdwardsPoint& p) {
    const AffinePair<F1> g = xy(p);
    return Ed25519Table::new_(curve_of<EdwardsPoint>(), g.x, g.y);
  }

  static Ed25519ScalarMulValues mul(const ScalarMulWitness<EdwardsPoint>& w) {
    // Only a fixed 253-entry span of the witness's digits is passed, together with its divisor and
    // product.
    return {std::span<const uint64_t, 253>(w.digits.data(), 253), w.divisor, w.product};
  }

  FirstLayerValues values() const {
    // i·V supplies only a divisor and product, with no digits.
    // MembershipCircuitDeathTest.FirstLayerRefusesDifferingIDigits shows the first layer aborts
    // when i's two dlogs use different variables.
    return {xy(O), xy(I), xy(C), mul(o_t), mul(i_u), i_v.divisor, i_v.product, mul(r_t), mul(c_g)};
  }

  // The leaf branch: 38 random outputs, the case's at tuple `position`.
  std::vector<F1> leaf_branch(size_t position) const {
    OsRandom rng;
    std::vector<F1> leaves;
    // 228 = 38 tuples × 6 coordinates, filled with random values first.
    for (size_t k = 0; k < 228; ++k) leaves.push_back(F1::random(rng));
    const std::array<AffinePair<F1>, 3> points = {xy(O), xy(I), xy(C)};
    for (size_t j = 0; j < 3; ++j) {
      leaves[6 * position + 2 * j] = points[j].x;
      leaves[6 * position + 2 * j + 1] = points[j].y;
    }
    return leaves;
  }
};

const FirstLayerCase& first_layer_case() {
  // Built once, so every build (prover or verifier, honest or faulty) uses the same blinds and
  // outputs.
  static const FirstLayerCase instance;
  return instance;
}

// Each fault changes exactly one prover value: a leaf coordinate, C's y coordinate, or the product
// of the r·T multiplication.
enum class Fault { None, LeafCoordinate, OutputCoordinate, RBlind };

struct BuiltFirstLayer {
  circuit::Circuit<F1> circuit;
  size_t commitments;
  // Counts taken right after the first layer, before the tuple membership is added.
  size_t first_layer_gates;
  size_t first_layer_constraints;
};

// The leaf branch and the first layer on a 256-value tape, then the first
// layer and the tuple membership; a prover circuit when `prover`.
BuiltFirstLayer build_first_layer(bool prover, Fault fault = Fault::None) {
  const FirstLayerCase& k = first_layer_case();
  VectorCommitmentTape<F1> tape(256, 10, 1);
  std::vector<F1> leaves = k.leaf_branch(17);
  // Index 6·17 + 3 = 105 is I's y coordinate in tuple 17, so the tuple no longer matches the
  // output.
  if (fault == Fault::LeafCoordinate) leaves[6 * 17 + 3] += F1::ONE;
  const Vec<Variable> branch =
      tape.append_branch(228, prover ? std::optional<std::span<const F1>>(leaves) : std::nullopt);
  std::optional<FirstLayerValues> values;
  if (prover) {
    values.emplace(k.values());
    if (fault == Fault::OutputCoordinate) values->c.value.y += F1::ONE;
    // The product becomes (r + 1)·T while the digits still encode r.
    if (fault == Fault::RBlind) values->r_t.product = xy(T() * (k.r + Scalar::ONE));
  }
  const FirstLayerVariables variables = append_first_layer(tape, std::move(values));
  // Read before the tape is moved into the prover's openings.
  const size_t commitments = tape.commitment_count();

  // The prover gets one ONE per commitment; the verifier builds the same gates with no witness.
  circuit::Circuit<F1> circuit(prover ? fcmp::Circuit<F1>::new_prover(
                                            std::move(tape).into_openings(Vec<F1>(commitments, F1::ONE)), {})
                                      : fcmp::Circuit<F1>::new_verifier());
  Transcript transcript(kContext);
  const auto [challenge, tables] =
      discrete_log_challenge(transcript, k.curve, k.tables[0], k.tables[1], k.tables[2], k.tables[3]);
  const std::array<OnCurvePoint, 3> member = circuit.first_layer(k.curve, challenge, tables, k.constants, variables);
  const size_t gates = circuit.inner().gate_count();
  const size_t constraints = circuit.inner().constraints().size();

  std::vector<std::array<Variable, 6>> tuples;
  for (size_t t = 0; t < 38; ++t) {
    std::array<Variable, 6> tuple;
    // Six consecutive variables per tuple, matching leaf_branch's layout.
    for (size_t j = 0; j < 6; ++j) tuple[j] = branch[6 * t + j];
    tuples.push_back(tuple);
  }
  circuit.tuple_member_of_list(
      transcript, {member[0].x, member[0].y, member[1].x, member[1].y, member[2].x, member[2].y}, tuples);
  return {std::move(circuit), commitments, gates, constraints};
}

TEST(MembershipCircuitTest, FirstLayerAndLeafMembershipHoldOnlyForTheHonestWitness) {
  struct Row {
    Fault fault;
    bool holds;
  };
  for (const Row& row : {Row{Fault::None, true}, Row{Fault::LeafCoordinate, false},
                         Row{Fault::OutputCoordinate, false}, Row{Fault::RBlind, false}}) {
    BuiltFirstLayer built = build_first_layer(true, row.fault);
    // Each fault is expected to leave at least one constraint unsatisfied; the honest witness
    // leaves none.
    const size_t failing = unsatisfied<Selene>(std::move(built.circuit).into_inner(), 256, built.commitments);
    EXPECT_EQ(failing == 0, row.holds) << static_cast<int>(row.fault) << ": " << failing;
  }
}

TEST(MembershipCircuitTest, FirstLayerAndLeafMembershipCounts) {
  BuiltFirstLayer prover = build_first_layer(true);
  BuiltFirstLayer verifier = build_first_layer(false);
  // 60 gates and 141 constraints, then 37 gates and 75 constraints for 38
  // tuples.
  EXPECT_EQ(prover.first_layer_gates, 60u);
  // The tuple-membership part, 37 gates and 75 constraints, fits member_of_list at width 38: 38 −
  // 1 = 37 gates and 2·37 + 1 = 75 constraints.
  EXPECT_EQ(prover.first_layer_constraints, 141u);
  EXPECT_EQ(prover.circuit.inner().gate_count(), 97u);
  EXPECT_EQ(prover.circuit.inner().constraints().size(), 216u);
  EXPECT_EQ(prover.commitments, 10u);
  EXPECT_EQ(verifier.circuit.inner().gate_count(), 97u);
  // The verifier build, made without values, must yield identical constraints, so both sides build
  // the same circuit.
  expect_same_constraints(prover.circuit.inner().constraints(), verifier.circuit.inner().constraints());
}

TEST(MembershipCircuitDeathTest, FirstLayerRefusesDifferingIDigits) {
  const FirstLayerCase& k = first_layer_case();
  VectorCommitmentTape<F1> tape(256, 9, 0);
  FirstLayerVariables variables = append_first_layer(tape, std::nullopt);
  // Digit 100 of the i·V claim is swapped for another variable, so i's two dlogs no longer share
  // variables.
  variables.i_v_claim.dlog[100] = Variable::CG(0, 0);
  circuit::Circuit<F1> circuit(fcmp::Circuit<F1>::new_verifier());
  Transcript transcript(kContext);
  const auto [challenge, tables] =
      discrete_log_challenge(transcript, k.curve, k.tables[0], k.tables[1], k.tables[2], k.tables[3]);
  EXPECT_DEATH(circuit.first_layer(k.curve, challenge, tables, k.constants, variables),
               "first layer passed differing variables for the dlog");
}

TEST(MembershipCircuitDeathTest, TupleMembershipNeedsCommittedVariables) {
  circuit::Circuit<F1> circuit(fcmp::Circuit<F1>::new_verifier());
  Transcript transcript(kContext);
  const std::array<Variable, 6> committed = {Variable::CG(0, 0), Variable::CG(0, 1), Variable::CG(0, 2),
                                             Variable::CG(0, 3), Variable::CG(0, 4), Variable::CG(0, 5)};
  std::array<Variable, 6> gate_wire = committed;
  // The second tuple's last entry is a gate wire rather than a vector-commitment variable, which
  // makes the call abort.
  gate_wire[5] = Variable::aL(0);
  const std::array<Variable, 6> tuples[] = {committed, gate_wire};
  EXPECT_DEATH(circuit.tuple_member_of_list(transcript, committed, tuples),
               "tuple member of set requires all arguments belong to vector commitments");
}

// member_of_list alone: w entries, w - 1 gates and 2·(w - 1) + 1
// constraints; satisfied exactly when the member is an entry.
TEST(MembershipCircuitTest, MemberOfList) {
  struct Row {
    size_t width;
    std::optional<size_t> member_at;
  };
  for (const Row& row : {Row{1, 0}, Row{1, std::nullopt}, Row{2, 1}, Row{2, std::nullopt}, Row{38, 37},
                         Row{38, 0}, Row{38, std::nullopt}}) {
    OsRandom rng;
    std::vector<F1> entries;
    for (size_t k = 0; k < row.width; ++k) entries.push_back(F1::random(rng));
    const F1 member = row.member_at ? entries[*row.member_at] : F1::random(rng);
    // The member is appended after the entries, so vars[width] is the member. For width 38 with
    // member_at 37, vars[38] equals vars[37].
    entries.push_back(member);
    VectorCommitmentTape<F1> tape(256, 1, 1);
    const Vec<Variable> vars = tape.append_branch(row.width + 1, std::span<const F1>(entries));
    circuit::Circuit<F1> circuit(fcmp::Circuit<F1>::new_prover(std::move(tape).into_openings(Vec<F1>{F1::ONE}), {}));
    Vec<LinComb<F1>> list;
    for (size_t k = 0; k < row.width; ++k) list.push_back(LinComb<F1>::from_variable(vars[k]));
    circuit.member_of_list(LinComb<F1>::from_variable(vars[row.width]), std::move(list));
    // At width 1 there are 0 gates and a single constraint.
    EXPECT_EQ(circuit.inner().gate_count(), row.width - 1);
    EXPECT_EQ(circuit.inner().constraints().size(), 2 * (row.width - 1) + 1);
    // A member drawn at random is expected to match no entry, leaving some constraint unsatisfied.
    EXPECT_EQ(unsatisfied<Selene>(std::move(circuit).into_inner(), 256, 1) == 0, row.member_at.has_value())
        << row.width;
  }
}

TEST(MembershipCircuitDeathTest, MemberOfAnEmptyList) {
  circuit::Circuit<F1> circuit(fcmp::Circuit<F1>::new_verifier());
  // An empty list aborts with an index error instead of building anything.
  EXPECT_DEATH(circuit.member_of_list(LinComb<F1>(), {}), "index out of bounds");
}

// An additional layer in the circuit of Suite un-blinds a hash of curve P
// (whose coordinates are Suite's scalars) against a branch of `width`.
template <typename P, typename S, size_t Width>
struct LayerCase {
  using Point = P;
  using Suite = S;
  static constexpr size_t kWidth = Width;
};
using HeliosHashInSelene = LayerCase<HeliosPoint, Selene, 38>;
using SeleneHashInHelios = LayerCase<SelenePoint, Helios, 18>;

template <typename Case>
class AdditionalLayerTest : public ::testing::Test {};
using LayerCases = ::testing::Types<HeliosHashInSelene, SeleneHashInHelios>;
TYPED_TEST_SUITE(AdditionalLayerTest, LayerCases);

// BranchValue leaves the hash's x out of the branch; Mask claims blind + 1 as the blind.
enum class LayerFault { None, BranchValue, Mask };

template <typename Case>
struct BuiltLayer {
  circuit::Circuit<typename Case::Suite::F> circuit;
  size_t layer_gates;
  size_t layer_constraints;
  size_t commitments;
};

template <typename Case>
BuiltLayer<Case> build_layer(bool prover, LayerFault fault) {
  using P = typename Case::Point;
  using F = CoordinateField<P>;
  using Params = HelioseleneDlogParameters;
  OsRandom rng;
  const CurveCoefficients<F> curve = curve_of<P>();
  // h = 11·G is the blinding generator, and its table feeds the layer challenge.
  const P h = P::generator() * P::Scalar::from_u64(11);
  const AffinePair<F> h_xy = xy(h);
  const GeneratorTable<F, Params> table = GeneratorTable<F, Params>::new_(curve, h_xy.x, h_xy.y);

  // The tree hash, its blind and the published blinded hash, the same for
  // every build of the case.
  static const P hash = P::generator() * P::Scalar::random(rng);
  static const typename P::Scalar blind = P::Scalar::random(rng);
  // These function statics are made once per Case, so the prover and verifier builds and every
  // fault see the same hash, blind and branch.
  static const std::vector<F> random_branch = [&] {
    std::vector<F> out;
    for (size_t k = 0; k < Case::kWidth; ++k) out.push_back(F::random(rng));
    return out;
  }();
  // The blinded hash is hash − blind·h, the value a verifier sees.
  const AffinePair<F> blinded = xy(hash - h * blind);
  const typename P::Scalar claimed_blind = fault == LayerFault::Mask ? blind + P::Scalar::ONE : blind;
  ScalarMulWitness<P> witness = scalar_mul_witness(h, claimed_blind);
  // This is blinded + claimed_blind·h. It equals the hash only when claimed_blind is the blind;
  // under Mask it is hash + h.
  const AffinePair<F> unblinded = xy(hash - h * blind + h * claimed_blind);

  std::vector<F> branch = random_branch;
  // Position kWidth / 2 holds the hash's x: index 19 at width 38, or 9 at width 18.
  if (fault != LayerFault::BranchValue) branch[Case::kWidth / 2] = xy(hash).x;

  VectorCommitmentTape<F> tape(128, 6, 1);
  const Vec<Variable> branch_vars =
      tape.append_branch(Case::kWidth, prover ? std::optional<std::span<const F>>(branch) : std::nullopt);
  std::optional<ClaimedPointValues<F>> values;
  if (prover) {
    // The 255 digits, divisor and product of the claimed blind's multiplication by h.
    values.emplace(ClaimedPointValues<F>{std::span<const uint64_t, 255>(witness.digits.data(), 255),
                                         witness.divisor, witness.product.x, witness.product.y});
  }
  const ClaimedPoint<Params> claimed = tape.append_claimed_point(std::move(values));
  const size_t commitments = tape.commitment_count();

  circuit::Circuit<F> circuit(prover ? fcmp::Circuit<F>::new_prover(
                                           std::move(tape).into_openings(Vec<F>(commitments, F::ONE)), {})
                                     : fcmp::Circuit<F>::new_verifier());
  Transcript transcript(kContext);
  auto [challenge, generators] = discrete_log_challenge(transcript, curve, table);
  const FilledLayerChallenge<F> layer{challenge, generators[0]};

  std::optional<typename fcmp::Circuit<F>::GateWitness> coordinates;
  if (prover) coordinates.emplace(unblinded.x, unblinded.y);
  // An extra gate carries the un-blinded point's x and y as its left and right wires, and
  // additional_layer receives them from it.
  const Gate gate = circuit.inner().mul(std::nullopt, std::nullopt, coordinates);
  circuit.additional_layer(curve, layer, blinded, claimed, {gate.left, gate.right}, branch_vars);
  // The coordinate gate above is not part of the layer's count, so it is subtracted.
  const size_t gates = circuit.inner().gate_count() - 1;
  const size_t constraints = circuit.inner().constraints().size();
  return {std::move(circuit), gates, constraints, commitments};
}

TYPED_TEST(AdditionalLayerTest, HoldsOnlyForTheHonestWitness) {
  for (const auto& [fault, holds] : {std::pair{LayerFault::None, true}, std::pair{LayerFault::BranchValue, false},
                                     std::pair{LayerFault::Mask, false}}) {
    BuiltLayer<TypeParam> built = build_layer<TypeParam>(true, fault);
    const size_t failing =
        unsatisfied<typename TypeParam::Suite>(std::move(built.circuit).into_inner(), 128, built.commitments);
    EXPECT_EQ(failing == 0, holds) << static_cast<int>(fault) << ": " << failing;
  }
}

TYPED_TEST(AdditionalLayerTest, CountsAndVerifierAgreement) {
  BuiltLayer<TypeParam> prover = build_layer<TypeParam>(true, LayerFault::None);
  BuiltLayer<TypeParam> verifier = build_layer<TypeParam>(false, LayerFault::None);
  // 51 gates in the Selene circuit (width 38), 31 in the Helios circuit
  // (width 18); constraints 16 + 7 + 10 + 2·(width - 1) + 1.
  EXPECT_EQ(prover.layer_gates, TypeParam::kWidth + 13);
  // For width 38 this is 33 + 74 + 1 = 108, and for width 18 it is 33 + 34 + 1 = 68. These match
  // the per-commitment constraint figures in fcmp_input_test.
  EXPECT_EQ(prover.layer_constraints, 33 + 2 * (TypeParam::kWidth - 1) + 1);
  EXPECT_EQ(prover.commitments, 5u);
  EXPECT_EQ(verifier.layer_gates, prover.layer_gates);
  // The verifier build without values must produce the same constraints as the prover build.
  expect_same_constraints(prover.circuit.inner().constraints(), verifier.circuit.inner().constraints());
}

}  // namespace
}  // namespace fcmp::test
