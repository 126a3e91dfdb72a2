// fcmp_pp_prove_membership over honest trees of several shapes, each proof
// checked by a verifier that rebuilds both circuits; its -1 and -2 codes;
// several threads proving from the same prove inputs. Native only: the
// proofs are too slow for the emulated runs.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include "../../crypto/fcmps/membership_proof_support.h"
#include "membership_c_tree.h"

namespace fcmp::test {
namespace {

Fcmp parse(const std::vector<uint8_t>& bytes) {
  Fcmp proof;
  proof.proof.assign(bytes.begin(), bytes.end() - 64);
  std::copy(bytes.end() - 64, bytes.end(), proof.root_blind_pok.begin());
  return proof;
}

bool proves(const CTree& tree) {
  std::vector<uint8_t> proof(membership_proof_size(tree.n(), tree.layers()));
  if (fcmp_pp_prove_membership(tree.handles(), tree.n(), tree.layers(), proof.size(), proof.data()) != 0) {
    return false;
  }
  return verifies(FCMP_PARAMS(), parse(proof), tree.root(), tree.layers(), tree.inputs());
}

TEST(ProveMembershipOracleTest, HonestTreesOfEveryShape) {
  struct Shape {
    size_t n;
    size_t layers;
  };
  for (const Shape& shape : {Shape{1, 1}, Shape{1, 2}, Shape{1, 3}, Shape{1, 4}, Shape{1, 7}, Shape{2, 7},
                             Shape{3, 3}}) {
    const CTree tree(shape.n, shape.layers);
    EXPECT_TRUE(proves(tree)) << shape.n << " " << shape.layers;
  }
}

// Each refusal gives -1 and writes nothing.
TEST(ProveMembershipOracleTest, RefusedInputs) {
  using Crafted = TreeOptions::Crafted;
  struct Case {
    const char* name;
    size_t n;
    size_t layers;
    TreeOptions options;
  };
  const Case cases[] = {
      {"leaf chunk of 39 outputs", 1, 1, {.chunk_outputs = 39}},
      {"leaf chunk of 39 outputs below the root", 1, 2, {.chunk_outputs = 39}},
      {"Helios root branch of 19", 1, 2, {.root_extra = 18}},
      {"Selene root branch of 39", 1, 3, {.root_extra = 38}},
      // Input 0's blinds are those of a one-layer tree: fcmp_pp_prove_input_new
      // refuses counts that fit no tree, such as one Selene blind short at 3.
      {"one Selene blind short", 2, 2, {.short_selene = true}},
      {"one Helios blind short", 2, 3, {.short_helios = true}},
      {"O~ the identity", 1, 2, {.crafted = Crafted::Identity}},
      {"O~ sharing x with o·T", 1, 2, {.crafted = Crafted::SameX}},
      {"O~ sharing x with o·T in the root chunk", 1, 1, {.crafted = Crafted::SameX}},
  };
  for (const Case& c : cases) {
    const CTree tree(c.n, c.layers, c.options);
    std::vector<uint8_t> proof(membership_proof_size(c.n, c.layers), 0x5a);
    EXPECT_EQ(fcmp_pp_prove_membership(tree.handles(), c.n, c.layers, proof.size(), proof.data()), -1) << c.name;
    EXPECT_EQ(proof, std::vector<uint8_t>(proof.size(), 0x5a)) << c.name;
  }
  // Without the crafted output the same shapes prove: the refusals above
  // come from what they change.
  EXPECT_TRUE(proves(CTree(1, 1, {.chunk_outputs = 38})));
  EXPECT_TRUE(proves(CTree(1, 3, {.root_extra = 37})));
}

// 260 inputs of a 7-layer tree need 2^17 Selene rows and 257 of an 8-layer
// tree 2^16 Helios rows, twice the generators: refused before anything is
// proven (the same prove input repeated).
TEST(ProveMembershipOracleTest, MoreRowsThanGenerators) {
  for (const auto& [layers, n] : {std::pair<size_t, size_t>{7, 260}, {8, 257}}) {
    const CTree tree(1, layers);
    const std::vector<fcmp_pp_prove_input*> handles(n, tree.handles()[0]);
    std::vector<uint8_t> proof(64, 0x5a);
    EXPECT_EQ(fcmp_pp_prove_membership(handles.data(), n, layers, proof.size(), proof.data()), -1) << layers;
    EXPECT_EQ(proof, std::vector<uint8_t>(64, 0x5a));
  }
}

TEST(ProveMembershipOracleTest, BufferLengths) {
  const CTree tree(1, 2);
  const size_t size = membership_proof_size(1, 2);
  struct Case {
    size_t length;
    int code;
    size_t written;
    // A null buffer, allowed with length 0.
    bool null = false;
  };
  for (const Case& c : {Case{size, 0, size}, Case{size - 1, -2, size - 1}, Case{0, -2, 0}, Case{0, -2, 0, true},
                        Case{size + 5, 0, size}, Case{size - 64, -2, size - 64}, Case{size - 65, -2, size - 65}}) {
    // A canary beyond the stated length too.
    std::vector<uint8_t> buffer(c.length + 8, 0x5a);
    EXPECT_EQ(fcmp_pp_prove_membership(tree.handles(), 1, 2, c.length, c.null ? nullptr : buffer.data()), c.code)
        << c.length;
    size_t touched = 0;
    for (size_t k = 0; k < buffer.size(); ++k) {
      if (buffer[k] != 0x5a) touched = k + 1;
    }
    // The proof's bytes are random; at most a rare byte equals the canary.
    EXPECT_LE(touched, c.written) << c.length;
    EXPECT_GE(touched + 2, c.written) << c.length;
  }
}

TEST(ProveMembershipOracleTest, ThreadsProvingFromTheSameInputs) {
  const CTree tree(2, 3);
  std::vector<std::vector<uint8_t>> proofs(4, std::vector<uint8_t>(membership_proof_size(2, 3)));
  std::vector<int> codes(proofs.size(), 1);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < proofs.size(); ++t) {
    threads.emplace_back([&, t] {
      codes[t] = fcmp_pp_prove_membership(tree.handles(), 2, 3, proofs[t].size(), proofs[t].data());
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (size_t t = 0; t < proofs.size(); ++t) {
    EXPECT_EQ(codes[t], 0);
    EXPECT_TRUE(verifies(FCMP_PARAMS(), parse(proofs[t]), tree.root(), 3, tree.inputs()));
  }
  EXPECT_NE(proofs[0], proofs[1]);
}

}  // namespace
}  // namespace fcmp::test
