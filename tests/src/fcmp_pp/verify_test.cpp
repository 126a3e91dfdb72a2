// Verification through the C interface, on transactions a host proves over
// small curve trees (examples/fcmp_pp_host.h): honest transactions verify
// with fcmp_pp_verify and fcmp_pp_verify_membership, the codes of
// fcmp_pp_verify_input_new, and tampered transactions refused. The
// transactions an earlier build proved (tests/vectors/transactions.txt)
// still verify, also from several threads sharing one verify input.
//
// Proofs over more than one layer run natively only: under emulation one
// single-layer proof is made.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "examples/fcmp_pp_host.h"
#include "support/test_support.h"

namespace {

using fcmp_host::Bytes32;
using fcmp_host::CurveTree;
using fcmp_host::OwnedOutput;
using fcmp_host::Transaction;
using fcmp::FcmpPlusPlus;

bool large_proofs_skipped() {
#ifdef _WIN32
  return true;
#else
  return false;
#endif
}

// A tree of n_layers layers over a few outputs, all owned, and one
// transaction spending the first n_inputs of them (every other one, so two
// inputs are not neighbours).
struct Scenario {
  Scenario(size_t n_inputs, size_t n_layers) : n_layers(n_layers) {
    std::vector<fcmp_pp_output_tuple> tuples;
    for (size_t k = 0; k < 2 * n_inputs + 1; ++k) {
      owned.push_back(fcmp_host::new_output());
      tuples.push_back(owned.back().tuple);
    }
    tree = std::make_unique<CurveTree>(tuples, n_layers);
    std::vector<size_t> spent;
    std::vector<OwnedOutput> owners;
    for (size_t k = 0; k < n_inputs; ++k) {
      spent.push_back(2 * k);
      owners.push_back(owned[2 * k]);
    }
    Bytes32 message{};
    message[0] = static_cast<uint8_t>(n_layers);
    tx = fcmp_host::prove_transaction(*tree, spent, owners, message);
  }

  size_t n_layers;
  std::vector<OwnedOutput> owned;
  std::unique_ptr<CurveTree> tree;
  Transaction tx;
};

// The single-layer scenario every test shares.
const Scenario& one_layer() {
  static const Scenario scenario(1, 1);
  return scenario;
}

// The code of fcmp_pp_verify_input_new, and with 0 also the verdict of
// fcmp_pp_verify on the verify input (-5 and the like are refusals too).
struct Outcome {
  int code;
  bool verified;
};

Outcome verify_tx(const Transaction& tx, const fcmp_pp_tree_root* root, size_t n_layers) {
  fcmp_pp_verify_input* input = nullptr;
  const int code = fcmp_host::verify_input_new(tx, root, n_layers, &input);
  if (code != 0) return {code, false};
  const bool verified = fcmp_pp_verify(&input, 1);
  destroy_fcmp_pp_verify_input(input);
  return {0, verified};
}

// The input tuples (O~, I~, R from the proof, C~ beside it) and the
// membership proof, as fcmp_pp_verify_membership takes them.
std::vector<uint8_t> input_tuples(const Transaction& tx) {
  std::vector<uint8_t> tuples;
  for (size_t k = 0; k < tx.pseudo_outs.size(); ++k) {
    const auto record = tx.proof.begin() + FcmpPlusPlus::kInputRecordSize * k;
    tuples.insert(tuples.end(), record, record + FcmpPlusPlus::kRecordPointsSize);
    tuples.insert(tuples.end(), tx.pseudo_outs[k].begin(), tx.pseudo_outs[k].end());
  }
  return tuples;
}

bool verify_membership_of(const Transaction& tx, const fcmp_pp_tree_root* root, size_t n_layers) {
  const std::vector<uint8_t> tuples = input_tuples(tx);
  const size_t n = tx.pseudo_outs.size();
  const size_t records = FcmpPlusPlus::kInputRecordSize * n;
  return fcmp_pp_verify_membership(tuples.data(), n, root, n_layers, tx.proof.data() + records,
                                   tx.proof.size() - records);
}

struct RootDeleter {
  void operator()(fcmp_pp_tree_root* root) const { destroy_tree_root(root); }
};
using RootPtr = std::unique_ptr<fcmp_pp_tree_root, RootDeleter>;

// A root of the curve the tree does not end on.
RootPtr root_on_other_curve(size_t n_layers) {
  fcmp_pp_tree_root* root = nullptr;
  if (n_layers % 2 == 1) {
    EXPECT_EQ(helios_tree_root(helios_hash_init_point(), &root), 0);
  } else {
    EXPECT_EQ(selene_tree_root(selene_hash_init_point(), &root), 0);
  }
  return RootPtr(root);
}

// A transaction of the committed fixture and the root it was proved against.
struct Committed {
  size_t n_layers;
  RootPtr root;
  Transaction tx;
};

std::vector<Committed> committed_transactions() {
  std::vector<Committed> out;
  for (const std::vector<std::string>& r : fcmp::test::read_fixture("transactions.txt")) {
    const size_t n = std::stoul(r.at(1)), n_layers = std::stoul(r.at(2));
    const std::vector<uint8_t> root = fcmp::test::from_hex(r.at(3)), message = fcmp::test::from_hex(r.at(4));
    const std::vector<uint8_t> pseudo_outs = fcmp::test::from_hex(r.at(5)), key_images = fcmp::test::from_hex(r.at(6));
    Committed c{n_layers, nullptr, {}};
    fcmp_pp_tree_root* root_object = nullptr;
    if (n_layers % 2 == 0) {
      fcmp_pp_helios_point point;
      EXPECT_EQ(helios_point_from_bytes(root.data(), &point), 0);
      EXPECT_EQ(helios_tree_root(point, &root_object), 0);
    } else {
      fcmp_pp_selene_point point;
      EXPECT_EQ(selene_point_from_bytes(root.data(), &point), 0);
      EXPECT_EQ(selene_tree_root(point, &root_object), 0);
    }
    c.root.reset(root_object);
    std::copy(message.begin(), message.end(), c.tx.message.begin());
    c.tx.proof = fcmp::test::from_hex(r.at(7));
    c.tx.pseudo_outs.resize(n);
    c.tx.key_images.resize(n);
    for (size_t k = 0; k < n; ++k) {
      std::copy_n(pseudo_outs.begin() + 32 * k, 32, c.tx.pseudo_outs[k].begin());
      std::copy_n(key_images.begin() + 32 * k, 32, c.tx.key_images[k].begin());
    }
    out.push_back(std::move(c));
  }
  return out;
}

TEST(Verify, HonestTransactionsVerify) {
  const std::pair<size_t, size_t> shapes[] = {{1, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 7}};
  for (const auto& [n, layers] : shapes) {
    SCOPED_TRACE("n = " + std::to_string(n) + ", L = " + std::to_string(layers));
    if (large_proofs_skipped() && layers > 1) continue;
    std::unique_ptr<Scenario> own;
    if (layers > 1) own = std::make_unique<Scenario>(n, layers);
    const Scenario& s = own ? *own : one_layer();
    EXPECT_EQ(s.tx.proof.size(), fcmp_pp_proof_size(n, layers));
    const Outcome outcome = verify_tx(s.tx, s.tree->root(), layers);
    EXPECT_EQ(outcome.code, 0);
    EXPECT_TRUE(outcome.verified);
    EXPECT_TRUE(verify_membership_of(s.tx, s.tree->root(), layers));
  }
}

// Proofs made by an earlier build stay valid: alone, as membership proofs
// alone and all in one batch.
TEST(Verify, CommittedTransactionsVerify) {
  const std::vector<Committed> committed = committed_transactions();
  std::vector<fcmp_pp_verify_input*> inputs;
  for (const Committed& c : committed) {
    SCOPED_TRACE("n = " + std::to_string(c.tx.pseudo_outs.size()) + ", L = " + std::to_string(c.n_layers));
    if (large_proofs_skipped() && c.n_layers > 1) continue;
    const Outcome outcome = verify_tx(c.tx, c.root.get(), c.n_layers);
    EXPECT_EQ(outcome.code, 0);
    EXPECT_TRUE(outcome.verified);
    EXPECT_TRUE(verify_membership_of(c.tx, c.root.get(), c.n_layers));
    fcmp_pp_verify_input* input = nullptr;
    ASSERT_EQ(fcmp_host::verify_input_new(c.tx, c.root.get(), c.n_layers, &input), 0);
    inputs.push_back(input);
  }
  EXPECT_TRUE(fcmp_pp_verify(inputs.data(), inputs.size()));
  for (fcmp_pp_verify_input* input : inputs) destroy_fcmp_pp_verify_input(input);
}

// Several threads verify at once: four share one verify input, alone and
// in batches of it twice over, two verify membership alone, and one a
// tampered transaction. Verify inputs are read-only, so hosts may share them.
TEST(Verify, ThreadsVerifyingTheSameInput) {
  const std::vector<Committed> committed = committed_transactions();
  const Committed& c = committed.at(0);
  Transaction tampered = c.tx;
  tampered.proof[tampered.proof.size() - 64] ^= 1;  // the trailer's R
  fcmp_pp_verify_input *shared = nullptr, *bad = nullptr;
  ASSERT_EQ(fcmp_host::verify_input_new(c.tx, c.root.get(), c.n_layers, &shared), 0);
  ASSERT_EQ(fcmp_host::verify_input_new(tampered, c.root.get(), c.n_layers, &bad), 0);

  constexpr size_t kSharing = 4, kMembership = 2;
  std::vector<int> verdicts(kSharing + kMembership + 1, -1);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < kSharing; ++t) {
    threads.emplace_back([&, t] {
      fcmp_pp_verify_input* twice[2] = {shared, shared};
      verdicts[t] = fcmp_pp_verify(&shared, 1) && fcmp_pp_verify(twice, 2);
    });
  }
  for (size_t t = kSharing; t < kSharing + kMembership; ++t) {
    threads.emplace_back([&, t] { verdicts[t] = verify_membership_of(c.tx, c.root.get(), c.n_layers); });
  }
  threads.emplace_back([&] { verdicts.back() = fcmp_pp_verify(&bad, 1); });
  for (std::thread& thread : threads) thread.join();
  for (size_t t = 0; t + 1 < verdicts.size(); ++t) EXPECT_EQ(verdicts[t], 1) << "thread " << t;
  EXPECT_EQ(verdicts.back(), 0);
  destroy_fcmp_pp_verify_input(shared);
  destroy_fcmp_pp_verify_input(bad);
}

TEST(Verify, VerifyInputCodes) {
  const Scenario& s = one_layer();
  const Transaction& tx = s.tx;
  const uint8_t* pseudo_out = tx.pseudo_outs[0].data();
  const uint8_t* key_image = tx.key_images[0].data();
  const uint8_t* pseudo_outs[3] = {pseudo_out, pseudo_out, pseudo_out};
  const uint8_t* key_images[3] = {key_image, key_image, key_image};
  // Not the canonical encoding of a subgroup point: y = 2 has no x.
  Bytes32 bad_key_image{};
  bad_key_image[0] = 2;
  const uint8_t* bad_key_images[1] = {bad_key_image.data()};
  std::vector<uint8_t> longer = tx.proof;
  longer.insert(longer.end(), 10, 0xa5);

  fcmp_pp_verify_input* out = nullptr;
  const auto code = [&](const std::vector<uint8_t>* proof, size_t len, size_t layers, size_t n_pseudo,
                        const uint8_t* const* keys, size_t n_keys, bool with_out) {
    out = nullptr;
    return fcmp_pp_verify_input_new(tx.message.data(), proof ? proof->data() : nullptr, len, layers,
                                    s.tree->root(), pseudo_outs, n_pseudo, keys, n_keys,
                                    with_out ? &out : nullptr);
  };
  const size_t len = tx.proof.size();
  EXPECT_EQ(code(&tx.proof, len, 1, 1, key_images, 1, false), -1);
  EXPECT_EQ(code(&tx.proof, len, 1, 0, key_images, 0, true), -2);
  EXPECT_EQ(code(&tx.proof, len, 1, 0, key_images, 1, true), -2);
  // The proof is not looked at: a null proof is not read.
  EXPECT_EQ(code(nullptr, 0, 1, 2, key_images, 3, true), -3);
  EXPECT_EQ(code(&tx.proof, len - 1, 1, 1, key_images, 1, true), -5);
  EXPECT_EQ(code(&tx.proof, len, 1, 1, bad_key_images, 1, true), -6);
  EXPECT_EQ(code(&tx.proof, len - 1, 1, 1, bad_key_images, 1, true), -5);
  EXPECT_EQ(code(&tx.proof, len, 0, 1, key_images, 1, true), -5);
  EXPECT_EQ(code(&tx.proof, len, SIZE_MAX, 1, key_images, 1, true), -5);
  EXPECT_EQ(out, nullptr);

  // A count the proof bytes cannot hold is refused before the arrays are
  // read (they are null here).
  EXPECT_EQ(fcmp_pp_verify_input_new(tx.message.data(), tx.proof.data(), len, 1, s.tree->root(), nullptr,
                                     SIZE_MAX / 2, nullptr, SIZE_MAX / 2, &out),
            -5);

  // Bytes after the proof are ignored.
  ASSERT_EQ(code(&longer, longer.size(), 1, 1, key_images, 1, true), 0);
  EXPECT_EQ(fcmp_pp_n_inputs(out), 1u);
  EXPECT_TRUE(fcmp_pp_verify(&out, 1));
  destroy_fcmp_pp_verify_input(out);

  // Three inputs: a zero-filled proof parses (nothing is decoded), and
  // verifies false.
  std::vector<uint8_t> zeros(fcmp_pp_proof_size(3, 1), 0);
  ASSERT_EQ(code(&zeros, zeros.size(), 1, 3, key_images, 3, true), 0);
  EXPECT_EQ(fcmp_pp_n_inputs(out), 3u);
  EXPECT_FALSE(fcmp_pp_verify(&out, 1));
  destroy_fcmp_pp_verify_input(out);
}

TEST(Verify, EmptyArrayAndBatches) {
  EXPECT_TRUE(fcmp_pp_verify(nullptr, 0));

  const Scenario& s = one_layer();
  Transaction bad = s.tx;
  bad.message[0] ^= 1;
  fcmp_pp_verify_input *good_input = nullptr, *bad_input = nullptr;
  ASSERT_EQ(fcmp_host::verify_input_new(s.tx, s.tree->root(), 1, &good_input), 0);
  ASSERT_EQ(fcmp_host::verify_input_new(bad, s.tree->root(), 1, &bad_input), 0);
  // A verify input may be verified again and again, alone or in batches.
  fcmp_pp_verify_input* three_good[3] = {good_input, good_input, good_input};
  fcmp_pp_verify_input* one_bad[3] = {good_input, bad_input, good_input};
  fcmp_pp_verify_input* bad_first[3] = {bad_input, good_input, good_input};
  EXPECT_TRUE(fcmp_pp_verify(three_good, 3));
  EXPECT_FALSE(fcmp_pp_verify(one_bad, 3));
  EXPECT_FALSE(fcmp_pp_verify(bad_first, 3));
  EXPECT_TRUE(fcmp_pp_verify(&good_input, 1));
  destroy_fcmp_pp_verify_input(good_input);
  destroy_fcmp_pp_verify_input(bad_input);
}

// One change to a transaction, or to what it is verified against.
struct Tamper {
  const char* name;
  std::function<void(Transaction&)> change;
  size_t layers_delta_sign = 0;  // 1: L + 1, 2: L - 1
  bool other_root = false;       // another tree's root
  bool wrong_curve_root = false;
};

// Offsets inside an FCMP++ proof of one input over L layers.
struct Layout {
  size_t a1, a2, log_c1;
  size_t membership() const { return FcmpPlusPlus::kInputRecordSize; }
  size_t selene_commitment() const { return membership(); }
  size_t helios_commitment() const { return membership() + 32 * a1; }
  size_t selene_ac_proof() const { return membership() + 32 * (a1 + a2); }
  size_t helios_ac_proof() const { return membership() + 32 * (4 * a1 + a2 + 13 + 2 * log_c1); }
};

void flip(Transaction& tx, size_t offset) { tx.proof.at(offset) ^= 0x01; }

// Runs every tamper against the scenario: each is refused, with -5 or a
// false verdict, and membership-only verification refuses every change to
// the membership proof and the tuples.
void check_tampers(const Scenario& s, const Layout& layout, bool with_helios_commitments) {
  const size_t end = s.tx.proof.size();
  std::vector<Tamper> tampers = {
      {"Selene commitment", [&](Transaction& tx) { flip(tx, layout.selene_commitment() + 3); }},
      {"Selene arithmetic-circuit proof", [&](Transaction& tx) { flip(tx, layout.selene_ac_proof() + 32 + 5); }},
      {"Helios arithmetic-circuit proof", [&](Transaction& tx) { flip(tx, layout.helios_ac_proof() + 64 + 9); }},
      {"trailer R", [&](Transaction& tx) { flip(tx, end - 64); }},
      {"trailer s", [&](Transaction& tx) { flip(tx, end - 32); }},
      {"SA+L commitment", [&](Transaction& tx) { flip(tx, 96 + 2); }},
      {"SA+L response", [&](Transaction& tx) { flip(tx, 96 + 192 + 1); }},
      {"pseudo-output", [&](Transaction& tx) { tx.pseudo_outs[0][1] ^= 1; }},
      {"key image", [&](Transaction& tx) { crypto_core_ed25519_random(tx.key_images[0].data()); }},
      {"message", [&](Transaction& tx) { tx.message[5] ^= 1; }},
      {"identity O~", [&](Transaction& tx) {
         std::fill(tx.proof.begin(), tx.proof.begin() + 32, 0);
         tx.proof[0] = 1;
       }},
      // y = 2^255 - 18, the identity's y plus p.
      {"non-canonical I~", [&](Transaction& tx) {
         std::fill(tx.proof.begin() + 32, tx.proof.begin() + 64, 0xff);
         tx.proof[32] = 0xee;
         tx.proof[63] = 0x7f;
       }},
      {"another tree root", [](Transaction&) {}, 0, true},
      {"L + 1", [](Transaction&) {}, 1},
      {"L - 1", [](Transaction&) {}, 2},
      {"root on the other curve", [](Transaction&) {}, 0, false, true},
  };
  if (with_helios_commitments) {
    tampers.push_back({"Helios commitment", [&](Transaction& tx) { flip(tx, layout.helios_commitment() + 3); }});
  }

  std::vector<fcmp_pp_output_tuple> other_outputs{fcmp_host::new_output().tuple};
  const CurveTree other(other_outputs, s.n_layers);
  const RootPtr wrong_curve = root_on_other_curve(s.n_layers);
  for (const Tamper& tamper : tampers) {
    SCOPED_TRACE(tamper.name);
    Transaction tx = s.tx;
    tamper.change(tx);
    size_t layers = s.n_layers;
    if (tamper.layers_delta_sign == 1) layers += 1;
    if (tamper.layers_delta_sign == 2) layers -= 1;
    const fcmp_pp_tree_root* root = tamper.other_root      ? other.root()
                                    : tamper.wrong_curve_root ? wrong_curve.get()
                                                              : s.tree->root();
    const Outcome outcome = verify_tx(tx, root, layers);
    EXPECT_TRUE(outcome.code == -5 || (outcome.code == 0 && !outcome.verified))
        << "code " << outcome.code << ", verified " << outcome.verified;
    const bool changes_membership_or_tuple =
        std::string(tamper.name).find("SA+L") == std::string::npos && std::string(tamper.name) != "message" &&
        std::string(tamper.name) != "key image";
    if (changes_membership_or_tuple) {
      EXPECT_FALSE(verify_membership_of(tx, root, layers));
    }
  }
}

TEST(Verify, TamperedSingleLayerTransactionsAreRefused) {
  // n = 1, L = 1: A1 = 10, A2 = 0, c1 = 256.
  check_tampers(one_layer(), Layout{10, 0, 8}, false);
}

TEST(Verify, TamperedTwoLayerTransactionsAreRefused) {
  if (large_proofs_skipped()) GTEST_SKIP() << "multi-layer proofs run natively only";
  // n = 1, L = 2: A1 = 10, A2 = 5, c1 = 256.
  const Scenario s(1, 2);
  check_tampers(s, Layout{10, 5, 8}, true);
}

TEST(Verify, CountsBeyondTheGeneratorsAreRefused) {
  const Scenario& s = one_layer();
  const std::vector<uint8_t> tuple = input_tuples(s.tx);
  // 676 single-layer inputs need 2^17 Selene rows, beyond the 2^16
  // generators: refused before any circuit is built.
  const size_t n = 676;
  std::vector<uint8_t> tuples;
  for (size_t k = 0; k < n; ++k) tuples.insert(tuples.end(), tuple.begin(), tuple.end());
  const std::vector<uint8_t> proof(membership_proof_size(n, 1), 0);
  ASSERT_GT(proof.size(), 0u);
  EXPECT_FALSE(fcmp_pp_verify_membership(tuples.data(), n, s.tree->root(), 1, proof.data(), proof.size()));
  // And no inputs, or no layers.
  EXPECT_FALSE(fcmp_pp_verify_membership(nullptr, 0, s.tree->root(), 1, proof.data(), proof.size()));
  EXPECT_FALSE(fcmp_pp_verify_membership(tuple.data(), 1, s.tree->root(), 0, proof.data(), proof.size()));
}

}  // namespace
