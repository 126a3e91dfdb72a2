// Counts and repeated handles that would make the C interface allocate
// gigabytes the host never gave it: each call fails with its documented
// result, quickly, and the process lives on. Where the platform allows it
// (Linux without ASan or TSan, which reserve huge virtual memory), each
// case runs under an address-space limit of the current size plus 1 GiB,
// so an allocation sized from the count fails there even on a large host.
#include <gtest/gtest.h>

#include <cstddef>
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "src/fcmp_pp/fcmp_pp.h"
#include "support/c_blinds.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define FCMP_TEST_RESERVES_VIRTUAL_MEMORY 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define FCMP_TEST_RESERVES_VIRTUAL_MEMORY 1
#endif

#if defined(__linux__) && !defined(FCMP_TEST_RESERVES_VIRTUAL_MEMORY)
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#endif

namespace fcmp::test {
namespace {

#if defined(__linux__) && !defined(FCMP_TEST_RESERVES_VIRTUAL_MEMORY)
// RLIMIT_AS at the process's current size plus 1 GiB while alive; the old
// limit comes back on destruction.
class AddressSpaceLimit {
 public:
  AddressSpaceLimit() {
    std::ifstream statm("/proc/self/statm");
    uint64_t pages = 0;
    statm >> pages;
    EXPECT_EQ(getrlimit(RLIMIT_AS, &old_), 0);
    rlimit limit = old_;
    limit.rlim_cur = pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) + (uint64_t{1} << 30);
    if (old_.rlim_max != RLIM_INFINITY && limit.rlim_cur > old_.rlim_max) limit.rlim_cur = old_.rlim_max;
    EXPECT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
  }
  ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &old_); }
  AddressSpaceLimit(const AddressSpaceLimit&) = delete;
  AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

 private:
  rlimit old_{};
};
#else
struct AddressSpaceLimit {};
#endif

// The base point's encoding: a key image that decodes.
std::array<uint8_t, 32> decodable_point() {
  std::array<uint8_t, 32> bytes;
  bytes.fill(0x66);
  bytes[0] = 0x58;
  return bytes;
}

struct VerifyInputDeleter {
  void operator()(fcmp_pp_verify_input* v) const { destroy_fcmp_pp_verify_input(v); }
};

// A verify input of n inputs over all-zero proof bytes: it parses, and its
// first tuple (zero bytes, outside the prime-order subgroup) fails.
std::unique_ptr<fcmp_pp_verify_input, VerifyInputDeleter> zero_verify_input(size_t n,
                                                                            const fcmp_pp_tree_root* root) {
  const std::vector<uint8_t> proof(fcmp_pp_proof_size(n, 1), 0);
  const std::array<uint8_t, 32> point = decodable_point();
  const std::vector<const uint8_t*> points(n, point.data());
  const std::array<uint8_t, 32> message{};
  fcmp_pp_verify_input* out = nullptr;
  EXPECT_EQ(fcmp_pp_verify_input_new(message.data(), proof.data(), proof.size(), 1, root, points.data(), n,
                                     points.data(), n, &out),
            0);
  return std::unique_ptr<fcmp_pp_verify_input, VerifyInputDeleter>(out);
}

// One output's path, its prepared blinds (not its own: nothing here gets
// as far as blinding), a prove input of them for a one-layer tree, and one
// branch blind of each curve.
struct ProverHandles {
  CPreparedBlinds prepared;
  fcmp_pp_output_blinds* output_blinds = nullptr;
  fcmp_pp_path* path = nullptr;
  fcmp_pp_prove_input* prove_input = nullptr;
  fcmp_pp_selene_branch_blind* selene_blind = nullptr;
  fcmp_pp_helios_branch_blind* helios_blind = nullptr;

  ProverHandles() {
    Bytes32 s{};
    s[0] = 9;
    EXPECT_TRUE(prepared.prepare({s, s, s, s}));
    output_blinds = prepared.bundle();
    fcmp_pp_output_tuple output;
    const std::array<uint8_t, 32> point = decodable_point();
    for (size_t f = 0; f < 3; ++f) std::copy(point.begin(), point.end(), output.bytes + 32 * f);
    EXPECT_EQ(path_new(&output, 1, 0, nullptr, 0, nullptr, 0, &path), 0);
    EXPECT_EQ(fcmp_pp_prove_input_new(path, output_blinds, nullptr, 0, nullptr, 0, &prove_input), 0);
    EXPECT_EQ(generate_selene_branch_blind(&selene_blind), 0);
    EXPECT_EQ(generate_helios_branch_blind(&helios_blind), 0);
  }
  ~ProverHandles() {
    destroy_helios_branch_blind(helios_blind);
    destroy_selene_branch_blind(selene_blind);
    destroy_fcmp_pp_prove_input(prove_input);
    destroy_path(path);
    destroy_output_blinds(output_blinds);
  }
  ProverHandles(const ProverHandles&) = delete;
  ProverHandles& operator=(const ProverHandles&) = delete;

  // fcmp_pp_prove_input_new with n_selene and n_helios handles to the one
  // blind of each curve.
  int prove_input_new(size_t n_selene, size_t n_helios) const {
    const std::vector<fcmp_pp_selene_branch_blind*> selene(n_selene, selene_blind);
    const std::vector<fcmp_pp_helios_branch_blind*> helios(n_helios, helios_blind);
    fcmp_pp_prove_input* out = nullptr;
    const int code = fcmp_pp_prove_input_new(path, output_blinds, selene.data(), n_selene, helios.data(), n_helios,
                                             &out);
    destroy_fcmp_pp_prove_input(out);
    return code;
  }
};

TEST(HostileCountsTest, FailWithoutAllocatingForTheCount) {
  const ProverHandles prover;
  ASSERT_NE(prover.prove_input, nullptr);
  fcmp_pp_tree_root* root = nullptr;
  ASSERT_EQ(selene_tree_root(selene_hash_init_point(), &root), 0);
  const auto verify_input = zero_verify_input(10'000, root);
  ASSERT_NE(verify_input, nullptr);
  // The largest membership count whose proof size exists on this target
  // (1,864,135 at one layer with a 32-bit size_t); its inputs alone need
  // 256 bytes each.
  const size_t membership_n = sizeof(size_t) == 8 ? 100'000'000 : 1'864'135;
  const std::vector<uint8_t> membership_proof(membership_proof_size(membership_n, 1), 0);
  const std::array<uint8_t, 128> zero_tuple{};

  struct Case {
    const char* name;
    std::function<int()> call;
    int expected;
  };
  const Case cases[] = {
      {"fcmp_pp_verify: one verify input of 10,000 inputs 100,000 times",
       [&] {
         const std::vector<fcmp_pp_verify_input*> array(100'000, verify_input.get());
         return static_cast<int>(fcmp_pp_verify(array.data(), array.size()));
       },
       0},
      {"fcmp_pp_prove_membership: 40,000 handles to one prove input",
       [&] {
         const std::vector<fcmp_pp_prove_input*> handles(40'000, prover.prove_input);
         std::vector<uint8_t> proof(64);
         return fcmp_pp_prove_membership(handles.data(), handles.size(), 1, proof.size(), proof.data());
       },
       -1},
      {"fcmp_pp_prove_input_new: 1,000,000 handles to one Selene blind",
       [&] { return prover.prove_input_new(1'000'000, 0); }, -2},
      {"fcmp_pp_prove_input_new: 1,000,000 handles to each curve's blind",
       [&] { return prover.prove_input_new(1'000'000, 1'000'000); }, -2},
      // Only the first tuple is read: it fails.
      {"fcmp_pp_verify_membership: a count beyond any tuples given",
       [&] {
         return static_cast<int>(fcmp_pp_verify_membership(zero_tuple.data(), membership_n, root, 1,
                                                           membership_proof.data(), membership_proof.size()));
       },
       0},
  };
  for (const Case& c : cases) {
    const AddressSpaceLimit limit;
    EXPECT_EQ(c.call(), c.expected) << c.name;
  }
  destroy_tree_root(root);
}

}  // namespace
}  // namespace fcmp::test
