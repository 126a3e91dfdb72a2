// Released blind objects leave none of their secrets in freed memory, and
// neither does a membership proof: its copies of the blinds, the commitment
// masks and the root-blind nonce (both drawn from getrandom, which this
// program records) are wiped before their blocks are freed.
//
// glibc's allocator is the witness: this program replaces free() with one
// that, while a release is being watched, scans every block it is handed
// (malloc_usable_size bytes) for the secrets of the object being released,
// then hands the block to glibc. Native only.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/random.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "crypto/ed25519/scalar.h"
#include "src/fcmp_pp/blind_objects.hpp"
#include "src/fcmp_pp/fcmp_pp.h"
#include "src/fcmp_pp/prove_input.hpp"
#include "support/c_blinds.h"
#include "support/test_support.h"
#include "membership_c_tree.h"

extern "C" void __libc_free(void* p);

namespace {

using fcmp::test::CPreparedBlinds;
using fcmp::test::random_scalar_bytes;

struct Secret {
  std::string name;
  std::vector<uint8_t> bytes;
};

std::atomic<bool> g_watching{false};
// Every getrandom request while recording, in order.
std::atomic<bool> g_recording{false};
std::vector<std::vector<uint8_t>>* g_draws = nullptr;
// When set, getrandom hands these requests' bytes out again, in order.
const std::vector<std::vector<uint8_t>>* g_replay = nullptr;
size_t g_replay_at = 0;
const std::vector<Secret>* g_secrets = nullptr;
std::vector<std::string>* g_found = nullptr;

void scan(const void* block) {
  const size_t size = malloc_usable_size(const_cast<void*>(block));
  const uint8_t* data = static_cast<const uint8_t*>(block);
  for (const Secret& secret : *g_secrets) {
    const size_t n = secret.bytes.size();
    for (size_t at = 0; at + n <= size; ++at) {
      if (std::memcmp(data + at, secret.bytes.data(), n) == 0) {
        g_found->push_back(secret.name);
        break;
      }
    }
  }
}

// Runs release() with every freed block scanned for the secrets; returns the
// names of the secrets found.
template <typename Release>
std::vector<std::string> leaked_by(const std::vector<Secret>& secrets, Release release) {
  std::vector<std::string> found;
  found.reserve(64);
  g_secrets = &secrets;
  g_found = &found;
  g_watching = true;
  release();
  g_watching = false;
  return found;
}

template <typename T>
std::vector<uint8_t> raw(const T& value) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
  return std::vector<uint8_t>(p, p + sizeof(T));
}

// The secrets of one multiplication: the product, its coordinates and a
// few divisor coefficients in their in-memory forms.
template <typename M>
void add_multiplication(std::vector<Secret>& out, const std::string& name, const M& m) {
  out.push_back({name + ".product", raw(m.product)});
  out.push_back({name + ".x", raw(m.x)});
  out.push_back({name + ".y", raw(m.y)});
  out.push_back({name + ".zero", raw(m.divisor.zero_coefficient)});
  out.push_back({name + ".y0", raw(m.divisor.y_coefficients.at(0))});
  out.push_back({name + ".x2", raw(m.divisor.x_coefficients.at(1))});
  out.push_back({name + ".yx1", raw(m.divisor.yx_coefficients.at(0).at(0))});
}

// The scalar and the first 32 digits, as they lie in memory.
template <typename D>
void add_decomposition(std::vector<Secret>& out, const std::string& name, const D& d) {
  out.push_back({name + ".scalar", raw(d.scalar())});
  const uint8_t* digits = reinterpret_cast<const uint8_t*>(d.digits().data());
  out.push_back({name + ".digits", std::vector<uint8_t>(digits, digits + 32 * sizeof(uint64_t))});
}

// A prepared blind's or branch blind's decomposition and multiplication.
template <typename B>
void add_blind(std::vector<Secret>& out, const std::string& name, const B& blind) {
  add_decomposition(out, name, blind.decomposition);
  add_multiplication(out, name, blind.scalar_mul_and_divisor);
}

void add_i_blind(std::vector<Secret>& out, const std::string& name, const fcmp::IBlind& blind) {
  add_decomposition(out, name, blind.decomposition);
  add_multiplication(out, name + ".u", blind.scalar_mul_and_divisor_u);
  add_multiplication(out, name + ".v", blind.scalar_mul_and_divisor_v);
}

// The scanner sees a secret in a block freed without wiping.
TEST(WipeTest, ScannerFindsAnUnwipedBlock) {
  const std::vector<Secret> secrets{{"marker", {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}}};
  void* block = std::malloc(64);
  std::memcpy(static_cast<uint8_t*>(block) + 20, secrets[0].bytes.data(), 8);
  // Keeps the compiler from dropping the write, or the whole block, as dead.
  __asm__ volatile("" : : "r"(block) : "memory");
  EXPECT_EQ(leaked_by(secrets, [&] { std::free(block); }), std::vector<std::string>{"marker"});
}

TEST(WipeTest, ReleasedBlindsLeaveNoSecretBehind) {
  CPreparedBlinds p;
  ASSERT_TRUE(p.prepare({random_scalar_bytes(30), random_scalar_bytes(31), random_scalar_bytes(32),
                         random_scalar_bytes(33)}));
  fcmp_pp_output_blinds* blinds = p.bundle();
  ASSERT_NE(blinds, nullptr);

  std::vector<Secret> o_secrets;
  add_blind(o_secrets, "o", p.o->blind);
  std::vector<Secret> i_secrets;
  add_i_blind(i_secrets, "i", p.i->blind);
  std::vector<Secret> all = o_secrets;
  all.insert(all.end(), i_secrets.begin(), i_secrets.end());
  add_blind(all, "r", p.i_blind_blind->blind);
  add_blind(all, "c", p.c->blind);

  EXPECT_EQ(leaked_by(o_secrets, [&] { destroy_blinded_o_blind(std::exchange(p.o, nullptr)); }),
            std::vector<std::string>{});
  EXPECT_EQ(leaked_by(i_secrets, [&] { destroy_blinded_i_blind(std::exchange(p.i, nullptr)); }),
            std::vector<std::string>{});
  p.release();
  // The library's records wipe themselves wherever they are held, not only
  // inside the interface's objects, which are zeroed whole on release.
  auto held = std::make_unique<fcmp::OutputBlinds>(blinds->blinds);
  EXPECT_EQ(leaked_by(all, [&] { held.reset(); }), std::vector<std::string>{});
  // The bundle holds copies of all four.
  EXPECT_EQ(leaked_by(all, [&] { destroy_output_blinds(blinds); }), std::vector<std::string>{});
}

// Branch blinds, and a path, which names the output being spent: its
// points and its layers are gone after release, and so is everything a
// prove input copied.
TEST(WipeTest, ReleasedPathsAndProveInputsLeaveNoSecretBehind) {
  fcmp_pp_output_tuple leaves[2];
  for (size_t k = 0; k < 2; ++k) {
    for (size_t f = 0; f < 3; ++f) {
      const fcmp::Repr r = (fcmp::EdwardsPoint::generator() * fcmp::Scalar::from_repr(random_scalar_bytes(40 + 3 * k + f)).value).to_bytes();
      std::memcpy(leaves[k].bytes + 32 * f, r.data(), 32);
    }
  }
  std::array<uint8_t, 64> layer;
  for (size_t k = 0; k < layer.size(); ++k) layer[k] = static_cast<uint8_t>(0x40 + k);
  const fcmp_pp_scalar_slice helios_layers[1] = {{layer.data(), 2}};
  fcmp_pp_path* path = nullptr;
  ASSERT_EQ(path_new(leaves, 2, 1, helios_layers, 1, nullptr, 0, &path), 0);

  const auto s = random_scalar_bytes(50);
  CPreparedBlinds p;
  ASSERT_TRUE(p.prepare({s, s, s, s}));
  fcmp_pp_output_blinds* blinds = p.bundle();
  ASSERT_NE(blinds, nullptr);
  fcmp_pp_selene_branch_blind* selene = nullptr;
  fcmp_pp_helios_branch_blind* helios = nullptr;
  ASSERT_EQ(generate_selene_branch_blind(&selene), 0);
  ASSERT_EQ(generate_helios_branch_blind(&helios), 0);
  std::vector<Secret> selene_secrets, helios_secrets;
  add_blind(selene_secrets, "selene", selene->blind);
  add_blind(helios_secrets, "helios", helios->blind);
  fcmp_pp_prove_input* input = nullptr;
  ASSERT_EQ(fcmp_pp_prove_input_new(path, blinds, &selene, 1, &helios, 1, &input), 0);

  std::vector<Secret> path_secrets;
  path_secrets.push_back({"output.o", raw(path->path.output.o)});
  path_secrets.push_back({"leaf0.c", raw(path->path.leaves[0].c)});
  path_secrets.push_back({"layer", std::vector<uint8_t>(layer.begin(), layer.end())});
  std::vector<Secret> input_secrets = path_secrets;
  input_secrets.insert(input_secrets.end(), selene_secrets.begin(), selene_secrets.end());
  input_secrets.insert(input_secrets.end(), helios_secrets.begin(), helios_secrets.end());
  add_decomposition(input_secrets, "o", p.o->blind.decomposition);
  add_multiplication(input_secrets, "c", p.c->blind.scalar_mul_and_divisor);

  p.release();
  destroy_output_blinds(blinds);
  EXPECT_EQ(leaked_by(selene_secrets, [&] { destroy_selene_branch_blind(selene); }), std::vector<std::string>{});
  EXPECT_EQ(leaked_by(helios_secrets, [&] { destroy_helios_branch_blind(helios); }), std::vector<std::string>{});
  EXPECT_EQ(leaked_by(path_secrets, [&] { destroy_path(path); }), std::vector<std::string>{});
  EXPECT_EQ(leaked_by(input_secrets, [&] { destroy_fcmp_pp_prove_input(input); }), std::vector<std::string>{});
}

// One proof of two inputs in a three-layer tree: no freed block holds a
// copy of a blind (scalars, digits, products, divisor coefficients, branch
// blinds and their negations), a commitment mask or the nonce.
TEST(WipeTest, MembershipProvingLeavesNoSecretBehind) {
  const fcmp::test::CTree tree(2, 3);
  std::vector<Secret> secrets;
  for (size_t k = 0; k < tree.n(); ++k) {
    const fcmp_pp_prove_input* input = tree.handles()[k];
    const fcmp::OutputBlinds& b = input->output_blinds;
    const std::string n = "input" + std::to_string(k) + ".";
    add_blind(secrets, n + "o", b.o);
    add_i_blind(secrets, n + "i", b.i);
    add_blind(secrets, n + "r", b.i_blind_blind);
    add_blind(secrets, n + "c", b.c);
    for (const auto& blind : input->selene_branch_blinds) {
      add_blind(secrets, n + "selene branch", blind);
      secrets.push_back({n + "selene mask", raw(-blind.decomposition.scalar())});
    }
    for (const auto& blind : input->helios_branch_blinds) {
      add_blind(secrets, n + "helios branch", blind);
      secrets.push_back({n + "helios mask", raw(-blind.decomposition.scalar())});
    }
  }

  // A first proof records the draws: one 64-byte request per random Selene
  // mask, two 32-byte requests per random Helios mask, then the nonce of
  // the Selene root; the arithmetic-circuit proofs draw after. With two
  // inputs of three layers the Selene tape has 14 commitments (two leaf
  // branches and the root, 44 chunks in 512-value commitments), two of them
  // masked by branch blinds; the Helios tape 10, two by branch blinds.
  std::vector<std::vector<uint8_t>> draws;
  g_draws = &draws;
  std::vector<uint8_t> proof(membership_proof_size(2, 3));
  g_recording = true;
  ASSERT_EQ(fcmp_pp_prove_membership(tree.handles(), 2, 3, proof.size(), proof.data()), 0);
  g_recording = false;

  const auto add_selene = [&](const std::string& name, const std::vector<uint8_t>& wide) {
    const fcmp::FieldElement v = fcmp::FieldElement::from_uniform_bytes(std::span<const uint8_t, 64>(wide.data(), 64));
    secrets.push_back({name, raw(v)});
  };
  const auto add_helios = [&](const std::string& name, const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    std::array<uint8_t, 64> wide;
    std::memcpy(wide.data(), a.data(), 32);
    std::memcpy(wide.data() + 32, b.data(), 32);
    secrets.push_back({name, raw(fcmp::HelioseleneField::from_uniform_bytes(wide))});
  };
  const size_t selene_random = 14 - 2;
  const size_t helios_random = 10 - 2;
  ASSERT_GE(draws.size(), selene_random + 2 * helios_random + 1);
  size_t at = 0;
  for (size_t k = 0; k < selene_random; ++k, ++at) {
    ASSERT_EQ(draws[at].size(), 64u);
    add_selene("selene mask " + std::to_string(k), draws[at]);
  }
  for (size_t k = 0; k < helios_random; ++k, at += 2) {
    ASSERT_EQ(draws[at].size(), 32u);
    add_helios("helios mask " + std::to_string(k), draws[at], draws[at + 1]);
  }
  ASSERT_EQ(draws[at].size(), 64u);
  add_selene("nonce", draws[at]);

  // A second proof from the same random bytes, so with the same masks and
  // nonce, is watched.
  g_replay = &draws;
  g_replay_at = 0;
  const std::vector<std::string> found = leaked_by(secrets, [&] {
    ASSERT_EQ(fcmp_pp_prove_membership(tree.handles(), 2, 3, proof.size(), proof.data()), 0);
  });
  g_replay = nullptr;
  EXPECT_EQ(found, std::vector<std::string>{});
}

}  // namespace

extern "C" void free(void* p) {
  if (p != nullptr && g_watching.load(std::memory_order_relaxed)) {
    g_watching = false;  // the scan's own bookkeeping is not watched
    scan(p);
    g_watching = true;
  }
  __libc_free(p);
}

// Records, or replays, what the library draws.
extern "C" ssize_t getrandom(void* buffer, size_t length, unsigned int flags) {
  if (g_replay != nullptr && g_replay_at < g_replay->size() && (*g_replay)[g_replay_at].size() == length) {
    std::memcpy(buffer, (*g_replay)[g_replay_at++].data(), length);
    return static_cast<ssize_t>(length);
  }
  const long n = syscall(SYS_getrandom, buffer, length, flags);
  if (n > 0 && g_recording.load()) {
    const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
    g_draws->emplace_back(bytes, bytes + n);
  }
  return n;
}
