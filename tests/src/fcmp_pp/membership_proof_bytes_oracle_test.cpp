// Membership proofs made by fcmp_pp_prove_membership, taken apart by their
// byte layout alone (tests/vectors/gen_proof_sizes.py gives where each part
// lies), without Fcmp::read or the library's transcript: the context hash
// and the transcript up to the root-blind challenge are replayed with
// libsodium's BLAKE2b over the raw bytes, and the root-blind equation
// s·h = R + c·(K_root + H_init − P) is checked with the library's point
// arithmetic. Prover and verifier share the format code, so a change of
// the format would pass their round trips; it fails here. Native only: the
// proofs are slow emulated.
#include <gtest/gtest.h>
#include <sodium/crypto_generichash_blake2b.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "crypto/helioselene/helios.h"
#include "crypto/helioselene/selene.h"
#include "input-proofs/fcmp_params.h"
#include "membership_c_tree.h"
#include "support/test_support.h"

namespace fcmp::test {
namespace {

// Where the parts of a proof of n inputs and L layers lie.
struct Layout {
  size_t n;
  size_t layers;
  size_t selene_commitments;
  size_t helios_commitments;
  size_t body;
  bool helios_root;
  size_t root_commitment;
};

std::vector<Layout> layouts() {
  std::vector<Layout> out;
  for (const auto& r : read_fixture("proof_sizes.txt")) {
    if (r.at(0) != "layout") continue;
    out.push_back({std::stoul(r.at(1)), std::stoul(r.at(2)), std::stoul(r.at(3)), std::stoul(r.at(4)),
                   std::stoul(r.at(5)), r.at(6) == "helios", std::stoul(r.at(7))});
  }
  return out;
}

// The counts that enter the hashes: the root's curve byte and the input
// count of the context, and the four commitment-list lengths.
struct Counts {
  uint8_t root_curve;
  uint32_t inputs;
  uint64_t selene_commitments;
  uint64_t selene_pedersen;
  uint64_t helios_commitments;
  uint64_t helios_pedersen;
};

template <typename T>
void absorb_le(crypto_generichash_blake2b_state& state, T value) {
  std::array<uint8_t, sizeof(T)> bytes;
  for (size_t k = 0; k < sizeof(T); ++k) bytes[k] = static_cast<uint8_t>(value >> (8 * k));
  crypto_generichash_blake2b_update(&state, bytes.data(), bytes.size());
}

void absorb(crypto_generichash_blake2b_state& state, std::span<const uint8_t> bytes) {
  crypto_generichash_blake2b_update(&state, bytes.data(), bytes.size());
}

// The 64-byte digest that the root-blind challenge reduces: BLAKE2b-512
// over the context, each commitment list's length and its points (tag
// 0x01 and the 32 bytes as they stand in the proof), Selene then Helios,
// each followed by its empty Pedersen list's length, then the challenge
// tag 0x02. The context is BLAKE2b-256 over the root's curve byte, its
// encoding, the input count, the inputs' coordinates and the trailer's R.
std::array<uint8_t, 64> root_blind_digest(const Counts& counts, const Repr& root, std::span<const Repr> coordinates,
                                          std::span<const uint8_t> proof, const Layout& layout) {
  crypto_generichash_blake2b_state context_state;
  crypto_generichash_blake2b_init(&context_state, nullptr, 0, 32);
  absorb_le(context_state, counts.root_curve);
  absorb(context_state, root);
  absorb_le(context_state, counts.inputs);
  for (const Repr& coordinate : coordinates) absorb(context_state, coordinate);
  absorb(context_state, proof.subspan(proof.size() - 64, 32));
  std::array<uint8_t, 32> context;
  crypto_generichash_blake2b_final(&context_state, context.data(), context.size());

  crypto_generichash_blake2b_state state;
  crypto_generichash_blake2b_init(&state, nullptr, 0, 64);
  absorb(state, context);
  const uint8_t point_tag = 0x01;
  const auto absorb_points = [&](size_t first, size_t count) {
    for (size_t k = first; k < first + count; ++k) {
      absorb(state, {&point_tag, 1});
      absorb(state, proof.subspan(32 * k, 32));
    }
  };
  absorb_le(state, counts.selene_commitments);
  absorb_points(0, layout.selene_commitments);
  absorb_le(state, counts.selene_pedersen);
  absorb_le(state, counts.helios_commitments);
  absorb_points(layout.selene_commitments, layout.helios_commitments);
  absorb_le(state, counts.helios_pedersen);
  const uint8_t challenge_tag = 0x02;
  absorb(state, {&challenge_tag, 1});
  std::array<uint8_t, 64> digest;
  crypto_generichash_blake2b_final(&state, digest.data(), digest.size());
  return digest;
}

Repr repr_at(std::span<const uint8_t> bytes, size_t offset) {
  Repr r;
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), 32, r.begin());
  return r;
}

// The points of one curve's commitments decode strictly.
template <typename G>
bool all_decode(std::span<const uint8_t> proof, size_t first, size_t count) {
  for (size_t k = first; k < first + count; ++k) {
    if (G::from_bytes(repr_at(proof, 32 * k)).is_some.unwrap_u8() != 1) return false;
  }
  return true;
}

// The root-blind proof on the root's curve G, decoded from the raw bytes:
// the root branch's commitment K and the trailer's R and s. It holds for a
// challenge c when s·h = R + c·(K + H_init − P).
template <typename G>
struct RootBlind {
  using F = typename G::Scalar;

  G h;
  G hash_init;
  G root;
  CtOption<G> commitment;
  CtOption<G> nonce;
  CtOption<F> response;

  RootBlind(std::span<const uint8_t> proof, size_t commitment_offset, const Generators<G>& generators,
            const G& hash_init, const G& root)
      : h(generators.h()),
        hash_init(hash_init),
        root(root),
        commitment(G::from_bytes(repr_at(proof, commitment_offset))),
        nonce(G::from_bytes(repr_at(proof, proof.size() - 64))),
        response(F::from_repr(repr_at(proof, proof.size() - 32))) {}

  bool decoded() const {
    return (commitment.is_some.unwrap_u8() & nonce.is_some.unwrap_u8() & response.is_some.unwrap_u8()) == 1;
  }

  bool holds(const std::array<uint8_t, 64>& digest) const {
    const F challenge = F::from_uniform_bytes(std::span<const uint8_t, 64>(digest));
    const G lhs = h * response.value;
    const G rhs = nonce.value + (commitment.value + hash_init - root) * challenge;
    return lhs.ct_eq(rhs).unwrap_u8() == 1;
  }
};

// The root-blind proof holds under the honest counts and under no count
// that differs from them in either hash.
template <typename G, typename DigestOf>
void expect_root_blind(const RootBlind<G>& blind, const DigestOf& digest_of, const Counts& honest) {
  ASSERT_TRUE(blind.decoded());
  EXPECT_TRUE(blind.holds(digest_of(honest)));

  const std::pair<const char*, void (*)(Counts&)> perturbations[] = {
      {"root curve byte", [](Counts& c) { c.root_curve ^= 1; }},
      {"input count", [](Counts& c) { c.inputs += 1; }},
      {"Selene commitment count", [](Counts& c) { c.selene_commitments += 1; }},
      {"Selene Pedersen count", [](Counts& c) { c.selene_pedersen = 1; }},
      {"Helios commitment count", [](Counts& c) { c.helios_commitments += 1; }},
      {"Helios Pedersen count", [](Counts& c) { c.helios_pedersen = 1; }},
  };
  for (const auto& [name, perturb] : perturbations) {
    Counts counts = honest;
    perturb(counts);
    EXPECT_FALSE(blind.holds(digest_of(counts))) << name;
  }
}

TEST(MembershipProofBytesOracleTest, RootBlindFromTheRawBytes) {
  const FcmpParams& params = FCMP_PARAMS();
  const std::vector<Layout> cases = layouts();
  ASSERT_EQ(cases.size(), 3u);
  for (const Layout& layout : cases) {
    SCOPED_TRACE("n " + std::to_string(layout.n) + ", L " + std::to_string(layout.layers));
    const CTree tree(layout.n, layout.layers);
    std::vector<uint8_t> proof(layout.body + 64);
    ASSERT_EQ(membership_proof_size(layout.n, layout.layers), proof.size());
    ASSERT_EQ(fcmp_pp_prove_membership(tree.handles(), layout.n, layout.layers, proof.size(), proof.data()), 0);
    EXPECT_TRUE(all_decode<SelenePoint>(proof, 0, layout.selene_commitments));
    EXPECT_TRUE(all_decode<HeliosPoint>(proof, layout.selene_commitments, layout.helios_commitments));

    ASSERT_EQ(tree.root().is_selene(), !layout.helios_root);
    const Repr root = layout.helios_root ? tree.root().helios_point().to_bytes() : tree.root().selene_point().to_bytes();
    std::vector<Repr> coordinates;
    for (const Input& input : tree.inputs()) {
      for (const AffinePoint<FieldElement>* p : {&input.o_tilde, &input.i_tilde, &input.r, &input.c_tilde}) {
        coordinates.push_back(p->x.to_repr());
        coordinates.push_back(p->y.to_repr());
      }
    }
    const auto digest_of = [&](const Counts& counts) {
      return root_blind_digest(counts, root, coordinates, proof, layout);
    };
    const Counts honest{layout.helios_root ? uint8_t{1} : uint8_t{0},
                        static_cast<uint32_t>(layout.n),
                        layout.selene_commitments,
                        0,
                        layout.helios_commitments,
                        0};

    if (layout.helios_root) {
      const size_t offset = 32 * (layout.selene_commitments + layout.root_commitment);
      expect_root_blind(RootBlind<HeliosPoint>(proof, offset, params.helios_generators(), params.helios_hash_init(),
                                               tree.root().helios_point()),
                        digest_of, honest);
    } else {
      expect_root_blind(RootBlind<SelenePoint>(proof, 32 * layout.root_commitment, params.selene_generators(),
                                               params.selene_hash_init(), tree.root().selene_point()),
                        digest_of, honest);
    }
  }
}

}  // namespace
}  // namespace fcmp::test
