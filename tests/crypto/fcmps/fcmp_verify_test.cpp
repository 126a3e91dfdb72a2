// Fcmp::verify on its own: which error it gives in which order, what it
// leaves in the batch verifiers, and that it decides nothing itself (the
// closing checks do). Proofs come from a host over the C interface
// (examples/fcmp_pp_host.h); those tests run natively only, the checks that
// need no proof everywhere.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "crypto/divisors/ed25519.h"
#include "crypto/fcmps/fcmp.h"
#include "crypto/fcmps/fcmp_params.h"
#include "examples/fcmp_pp_host.h"
#include "input-proofs/fcmp_generators.h"
#include "input-proofs/fcmp_params.h"
#include "input-proofs/generators/hash_init.h"
#include "src/fcmp_pp/tree_root.hpp"

namespace fcmp {
namespace {

// Only _WIN32 builds return true; tests that need a host-made proof call this first and skip,
// while the checks needing no proof run on every platform.
bool proofs_skipped() {
#ifdef _WIN32
  return true;
#else
  return false;
#endif
}

// Parses exactly one membership proof for `n` inputs and `layers` layers. A failed read is
// recorded as a test failure, and std::get then throws on the ReadError alternative.
Fcmp read_proof(const std::vector<uint8_t>& bytes, size_t n, size_t layers) {
  ByteReader reader{bytes.data(), bytes.size()};
  std::variant<Fcmp, ReadError> read = Fcmp::read(reader, n, layers);
  EXPECT_TRUE(std::holds_alternative<Fcmp>(read));
  return std::get<Fcmp>(std::move(read));
}

// Only the length is fixed here, taken from Fcmp::proof_size. The tests using it expect verify to
// refuse before the proof's contents matter, so the read itself must still succeed.
Fcmp zero_proof(size_t n, size_t layers) {
  return read_proof(std::vector<uint8_t>(*Fcmp::proof_size(n, layers), 0), n, layers);
}

// Fcmp::verify queues its checks into this pair of batch verifiers, one per curve. Nothing is
// accepted or refused there until close() runs them.
struct Batches {
  GbpBatchVerifier<SelenePoint> selene;
  GbpBatchVerifier<HeliosPoint> helios;

  // A fresh Batches is expected to pass this. Any queued term, a nonzero h or any g_bold entry
  // means verify got past its refusals.
  bool untouched() const {
    return selene.additional.empty() && helios.additional.empty() && selene.h.is_zero().unwrap_u8() == 1 &&
           helios.h.is_zero().unwrap_u8() == 1 && selene.g_bold.empty() && helios.g_bold.empty();
  }
  // Both results are computed before they are combined, so the Helios batch is run even when
  // Selene fails. Both batches are moved out, so a closed Batches is not reused.
  bool close() {
    const bool selene_ok = SELENE_FCMP_GENERATORS().verify(std::move(selene));
    const bool helios_ok = HELIOS_FCMP_GENERATORS().verify(std::move(helios));
    return selene_ok && helios_ok;
  }
};

// Returns an error only for a refusal. nullopt means the proof was queued, not that it holds.
std::optional<FcmpError> verify(const Fcmp& proof, Batches& batches, const TreeRoot& root, size_t layers,
                                std::span<const Input> inputs) {
  return proof.verify(FCMP_PARAMS(), batches.selene, batches.helios, root, layers, inputs);
}

TEST(FcmpVerify, RefusesBeforeReadingAnything) {
  const Fcmp proof = zero_proof(1, 1);
  const Input input{};
  const TreeRoot selene_root = TreeRoot::selene(SELENE_HASH_INIT());
  const TreeRoot helios_root = TreeRoot::helios(HELIOS_HASH_INIT());
  struct Case {
    const char* name;
    const TreeRoot& root;
    size_t layers;
    size_t n;
    FcmpError::Kind kind;
    const char* message;
  };
  // The parity rule: an odd layer count needs a Selene root and an even one a Helios root. Either
  // mismatch is reported as a ReadError before anything is queued.
  const Case cases[] = {
      {"no inputs", selene_root, 1, 0, FcmpError::Kind::NoInputsOrLayers, nullptr},
      {"no layers", helios_root, 0, 1, FcmpError::Kind::NoInputsOrLayers, nullptr},
      {"Helios root, odd L", helios_root, 1, 1, FcmpError::Kind::ReadError,
       "claimed root is on a distinct layer than tree root"},
      {"Selene root, even L", selene_root, 2, 1, FcmpError::Kind::ReadError,
       "claimed root is on a distinct layer than tree root"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Batches batches;
    // For n = 0 this is an empty vector, which is how "no inputs" is expressed.
    const std::vector<Input> inputs(c.n, input);
    const std::optional<FcmpError> error = verify(proof, batches, c.root, c.layers, inputs);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind, c.kind);
    // Only ReadError cases carry a message; the NoInputsOrLayers rows leave it nullptr.
    if (c.message) {
      EXPECT_STREQ(error->read_error.message, c.message);
    }
    EXPECT_TRUE(batches.untouched());
  }
}


TEST(FcmpVerify, CountsBeyondTheGeneratorsBuildNothing) {
  // 676 inputs of one layer need 2^17 Selene rows; 2^16 exist.
  const size_t n = 676;
  // proof_size still yields a size for 676 inputs, so the zero proof reads and the refusal has to
  // come from verify's generator check.
  const Fcmp proof = zero_proof(n, 1);
  const std::vector<Input> inputs(n, Input{});
  Batches batches;
  const std::optional<FcmpError> error = verify(proof, batches, TreeRoot::selene(SELENE_HASH_INIT()), 1, inputs);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->kind, FcmpError::Kind::NotEnoughGenerators);
  EXPECT_TRUE(batches.untouched());
}

// A one-input transaction over a tree of `layers` layers, as a host made
// it: the membership proof's bytes, the tree root and the Input.
struct Proven {
  // Builds a tree whose only output is a newly owned one, proves a transaction spending index 0,
  // and splits the result into the membership bytes and the Input.
  explicit Proven(size_t layers) : layers(layers) {
    const fcmp_host::OwnedOutput owned = fcmp_host::new_output();
    tree = std::make_unique<fcmp_host::CurveTree>(std::vector<fcmp_pp_output_tuple>{owned.tuple}, layers);
    const size_t spent[1] = {0};
    const fcmp_host::Transaction tx = fcmp_host::prove_transaction(*tree, spent, {&owned, 1}, {});
    // The transaction proof starts with the input record of kInputRecordSize bytes; the membership
    // proof is everything after it.
    membership.assign(tx.proof.begin() + FcmpPlusPlus::kInputRecordSize, tx.proof.end());
    uint8_t tuple[InputTuple::kSize];
    // The record's points are followed by the transaction's first pseudo-out, and the loop below
    // reads four 32-byte points from this buffer.
    std::memcpy(tuple, tx.proof.data(), FcmpPlusPlus::kRecordPointsSize);
    std::memcpy(tuple + FcmpPlusPlus::kRecordPointsSize, tx.pseudo_outs[0].data(), 32);
    AffinePoint<FieldElement> xy[4];
    for (size_t k = 0; k < 4; ++k) {
      Repr bytes;
      std::memcpy(bytes.data(), tuple + 32 * k, 32);
      const CtOption<EdwardsPoint> point = EdwardsPoint::from_bytes(bytes);
      EXPECT_EQ(point.is_some.unwrap_u8(), 1);
      xy[k] = DivisorCurveAdapter<EdwardsPoint>::to_xy(point.value).value;
    }
    input = Input{xy[0], xy[1], xy[2], xy[3]};
  }

  const TreeRoot& root() const { return tree->root()->root; }
  // Each call re-reads the bytes, so a test can tamper with its own copy without touching the
  // shared Proven.
  Fcmp proof() const { return read_proof(membership, 1, layers); }

  size_t layers;
  std::unique_ptr<fcmp_host::CurveTree> tree;
  std::vector<uint8_t> membership;
  Input input;
};

// Built on first use and shared by every test that needs a one-layer proof.
const Proven& one_layer() {
  static const Proven proven(1);
  return proven;
}

TEST(FcmpVerify, UnreadableCommitmentOrTrailer) {
  if (proofs_skipped()) GTEST_SKIP() << "proofs run natively only";
  const Proven& p = one_layer();
  // x = 2^255 - 1 is not below the modulus.
  Repr not_a_point;
  not_a_point.fill(0xff);
  not_a_point[31] = 0x7f;
  Repr modulus;  // 2^255 - 19, the Selene scalar field's modulus
  modulus.fill(0xff);
  modulus[0] = 0xed;
  modulus[31] = 0x7f;
  struct Case {
    const char* name;
    size_t offset;  // into the membership proof; the trailer is the last 64 bytes
    const Repr& bytes;
    const char* message;
  };
  // read_proof splits the last 64 bytes off into root_blind_pok: R first, then s.
  const size_t trailer = p.membership.size() - 64;
  const Case cases[] = {
      {"first Selene commitment", 0, not_a_point, "invalid point"},
      {"last Selene commitment", 32 * 9, not_a_point, "invalid point"},
      {"trailer R", trailer, not_a_point, "invalid point"},
      {"trailer s", trailer + 32, modulus, "non-canonical scalar"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fcmp proof = p.proof();
    // Offsets before the trailer patch the proof body, and later ones map into root_blind_pok. For
    // example, trailer + 32 lands on root_blind_pok[32], the start of s.
    uint8_t* target = c.offset < trailer ? proof.proof.data() + c.offset
                                         : proof.root_blind_pok.data() + (c.offset - trailer);
    std::memcpy(target, c.bytes.data(), 32);
    Batches batches;
    const std::optional<FcmpError> error = verify(proof, batches, p.root(), 1, {&p.input, 1});
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind, FcmpError::Kind::ReadError);
    EXPECT_STREQ(error->read_error.message, c.message);
    // Nothing was queued, the root blind included.
    EXPECT_TRUE(batches.untouched());
  }
}

TEST(FcmpVerify, DecidesNothingUntilTheBatchesClose) {
  if (proofs_skipped()) GTEST_SKIP() << "proofs run natively only";
  const Proven& p = one_layer();
  const Fcmp honest = p.proof();
  // s + 1 is still canonical: queued fine, refused when the Selene batch
  // closes.
  Fcmp bumped = p.proof();
  Repr s;
  // s is parsed as a FieldElement, incremented and re-encoded in place. Only R and s's relation
  // breaks; the encoding stays readable.
  std::memcpy(s.data(), bumped.root_blind_pok.data() + 32, 32);
  const Repr s_plus_one = (FieldElement::from_repr(s).value + FieldElement::ONE).to_repr();
  std::memcpy(bumped.root_blind_pok.data() + 32, s_plus_one.data(), 32);

  Batches alone;
  EXPECT_FALSE(verify(honest, alone, p.root(), 1, {&p.input, 1}).has_value());
  EXPECT_TRUE(alone.close());

  // The same honest proof queued twice into one batch still closes true.
  Batches two_honest;
  EXPECT_FALSE(verify(honest, two_honest, p.root(), 1, {&p.input, 1}).has_value());
  EXPECT_FALSE(verify(honest, two_honest, p.root(), 1, {&p.input, 1}).has_value());
  EXPECT_TRUE(two_honest.close());

  Batches with_bumped;
  EXPECT_FALSE(verify(honest, with_bumped, p.root(), 1, {&p.input, 1}).has_value());
  EXPECT_FALSE(verify(bumped, with_bumped, p.root(), 1, {&p.input, 1}).has_value());
  // Only the Selene batch is closed, because the bumped root-blind response lands there.
  EXPECT_FALSE(SELENE_FCMP_GENERATORS().verify(std::move(with_bumped.selene)));

  // Another input changes the context, so every challenge.
  Input moved = p.input;
  // verify still only queues with the changed input; the refusal shows up only when the batches
  // close.
  moved.c_tilde = p.input.o_tilde;
  Batches other_input;
  EXPECT_FALSE(verify(honest, other_input, p.root(), 1, {&moved, 1}).has_value());
  EXPECT_FALSE(other_input.close());
}

}  // namespace
}  // namespace fcmp
