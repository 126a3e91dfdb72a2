// SA+L proofs. The challenge and the prover are compared with
// tests/vectors/gen_sal.py (Python integers and hashlib's BLAKE2b with the
// "Varnok" personalisation); proofs of fcmp_pp_prove_sal are re-checked with
// libsodium alone; then the code and verification tables.
#include <gtest/gtest.h>
#include <sodium.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "crypto/ed25519/ed25519_suite.h"
#include "input-proofs/sal/prove.h"
#include "input-proofs/sal/rerandomized_output.h"
#include "input-proofs/sal/spend_auth_and_linkability.h"
#include "multiexp/batch.h"
#include "sodium_ed25519.h"
#include "src/fcmp_pp/fcmp_pp.h"
#include "support/test_support.h"

namespace {

using fcmp::BatchVerifier;
using fcmp::ByteReader;
using fcmp::EdwardsPoint;
using fcmp::InputTuple;
using fcmp::ReadResult;
using fcmp::Repr;
using fcmp::RerandomizedOutput;
using fcmp::Scalar;
using fcmp::SpendAuthAndLinkability;
using fcmp::test::from_hex;
using fcmp::test::to_hex;
using namespace fcmp::test::sodium;
using Output = std::array<uint8_t, RerandomizedOutput::kSize>;
using Proof = std::array<uint8_t, SpendAuthAndLinkability::kSize>;
using Record = std::vector<std::string>;

// Picks the sal.txt records whose first column is kind. An empty result is reported under that
// kind, so a missing fixture section is visible.
std::vector<Record> records(const std::string& kind) {
  std::vector<Record> out;
  for (const Record& r : fcmp::test::read_fixture("sal.txt")) {
    if (r.at(0) == kind) out.push_back(r);
  }
  EXPECT_FALSE(out.empty()) << kind;
  return out;
}

// Copies 32 bytes from p; the caller must supply that many.
Repr repr(const uint8_t* p) {
  Repr r;
  std::memcpy(r.data(), p, 32);
  return r;
}

// Takes the decoded value without checking the flag, so only canonical scalars are passed in.
Scalar scalar(const uint8_t* p) { return Scalar::from_repr(repr(p)).value; }

// As with scalar, the decode flag is ignored, so callers pass only encodings known to decode.
EdwardsPoint point(const uint8_t* p) { return EdwardsPoint::from_bytes(repr(p)).value; }

InputTuple tuple_of(const uint8_t* p) { return InputTuple::from(p); }

// Each challenge record holds a label, a message, a 128-byte tuple, a key image, six concatenated
// commitments and the expected scalar. The check at the end expects the first two records, the
// same points with R and C~ exchanged, to give different challenges.
TEST(SalChallenge, MatchesHashlibBlake2bWithThePersonalisation) {
  // Decoded points, the same with R and C~ swapped, and bytes that are no
  // points at all (the tuple and commitments are hashed as given).
  std::vector<std::string> seen;
  for (const Record& r : records("challenge")) {
    const std::vector<uint8_t> msg = from_hex(r.at(2)), tuple = from_hex(r.at(3)),
                               L = from_hex(r.at(4)), P = from_hex(r.at(5));
    std::array<Repr, 6> commitments;
    // P is split into six 32-byte commitments, at offsets 0, 32, and so on up to 160.
    for (size_t i = 0; i < 6; ++i) commitments[i] = repr(&P[32 * i]);
    const Scalar c = SpendAuthAndLinkability::challenge(repr(msg.data()), tuple_of(tuple.data()),
                                                        point(L.data()), commitments);
    EXPECT_EQ(fcmp::test::encode_hex(c), r.at(6)) << r.at(1);
    seen.push_back(r.at(6));
  }
  EXPECT_NE(seen.at(0), seen.at(1)) << "R and C~ hashed in one order";
}

// The fixture nonces are set in the same order that SalNonces::draw fills them, as checked at the
// end. So the proof bytes and the key image must match the Python replay byte for byte.
TEST(SalProver, MatchesThePythonReplayWithFixedNonces) {
  for (const Record& r : records("prove")) {
    const std::vector<uint8_t> msg = from_hex(r.at(2)), x = from_hex(r.at(3)),
                               y = from_hex(r.at(4)), output = from_hex(r.at(5)),
                               nonce_bytes = from_hex(r.at(6));
    ByteReader reader{output.data(), output.size()};
    const ReadResult<RerandomizedOutput> read = RerandomizedOutput::read(reader);
    ASSERT_TRUE(read.is_ok()) << r.at(1);
    const auto opened = fcmp::OpenedInputTuple::open(read.value(), scalar(x.data()), scalar(y.data()));
    ASSERT_TRUE(opened.has_value()) << r.at(1);

    fcmp::SalNonces nonces;
    Scalar* order[] = {&nonces.k_x, &nonces.k_r, &nonces.t_1, &nonces.t_2,
                       &nonces.k_y, &nonces.k_xr, &nonces.t_0, &nonces.k_t};
    // Nonce i is bytes 32i to 32i + 31 of the nonce column; for example, k_xr is the sixth, at
    // offset 160.
    for (size_t i = 0; i < 8; ++i) *order[i] = scalar(&nonce_bytes[32 * i]);
    const fcmp::SalProof proven = fcmp::prove_sal(repr(msg.data()), *opened, nonces);

    Proof bytes;
    proven.proof.write(bytes);
    EXPECT_EQ(to_hex(bytes.data(), bytes.size()), r.at(7)) << r.at(1);
    const Repr L = proven.key_image.to_bytes();
    EXPECT_EQ(to_hex(L.data(), L.size()), r.at(8)) << r.at(1);
  }

  // The nonces are drawn in the listed order, one 64-byte request each.
  fcmp::test::DeterministicRandom rng(7);
  const fcmp::SalNonces drawn = fcmp::SalNonces::draw(rng);
  // Eight requests of 64 bytes each: one wide reduction per nonce, with no bytes shared between
  // nonces.
  EXPECT_EQ(rng.requests(), std::vector<size_t>(8, 64));
  const auto draw = [&](size_t i) {
    return Scalar::from_uniform_bytes(std::span<const uint8_t, 64>(rng.drawn.data() + 64 * i, 64));
  };
  // Slots 0, 5 and 7 line up with k_x, k_xr and k_t in the order list above.
  EXPECT_EQ(drawn.k_x, draw(0));
  EXPECT_EQ(drawn.k_xr, draw(5));
  EXPECT_EQ(drawn.k_t, draw(7));
}

// One spender: x, y, an output (O = x G + y T, I, C) and its proof, made
// through the C interface.
struct Spender {
  Bytes32 x, y, I;
  fcmp_pp_output_tuple output;

  static Spender make() {
    Spender s;
    s.x = random_scalar();
    s.y = random_scalar();
    s.I = random_point();
    Bytes32 xG;
    EXPECT_EQ(crypto_scalarmult_ed25519_base_noclamp(xG.data(), s.x.data()), 0);
    const Bytes32 O = add(xG, mul(s.y, kT)), C = random_point();
    std::memcpy(s.output.bytes, O.data(), 32);
    std::memcpy(s.output.bytes + 32, s.I.data(), 32);
    std::memcpy(s.output.bytes + 64, C.data(), 32);
    return s;
  }

  // Each call draws fresh re-randomisation scalars, so two outputs of one spender differ while
  // still sharing the same I.
  Output rerandomize() const {
    Output out;
    EXPECT_EQ(rerandomize_output(output, out.data()), 0);
    return out;
  }
};

// The 384-byte proof, with the key image L written beside it.
struct Proven {
  Proof proof;
  Bytes32 L;
};

// A non-zero code is reported by the EXPECT; in that case p is not meaningful.
Proven prove(const Bytes32& msg, const Bytes32& x, const Bytes32& y, const Output& output) {
  Proven p;
  EXPECT_EQ(fcmp_pp_prove_sal(msg.data(), x.data(), y.data(), output.data(), p.proof.data(),
                              p.L.data()),
            0);
  return p;
}

// One spender, output, message and proof are made once for the whole suite. Tests copy these
// shared statics before changing anything.
class SalTest : public ::testing::Test {
 protected:
  // sodium_init must come first, because making the spender and re-randomising both go through
  // libsodium.
  static void SetUpTestSuite() {
    ASSERT_GE(sodium_init(), 0);
    spender_ = new Spender(Spender::make());
    output_ = spender_->rerandomize();
    msg_ = hex32("0101010101010101010101010101010101010101010101010101010101010101");
    proven_ = prove(msg_, spender_->x, spender_->y, output_);
  }
  // Frees the spender made in SetUpTestSuite.
  static void TearDownTestSuite() { delete spender_; }

  // The tuple argument is the start of a 256-byte re-randomised output: O~, I~, R and C~.
  static bool verify(const Bytes32& msg, const uint8_t* tuple, const Bytes32& L, const Proof& proof) {
    return fcmp_pp_verify_sal(msg.data(), tuple, L.data(), proof.data());
  }

  static Spender* spender_;
  static Output output_;
  static Bytes32 msg_;
  static Proven proven_;
};

Spender* SalTest::spender_ = nullptr;
Output SalTest::output_;
Bytes32 SalTest::msg_;
Proven SalTest::proven_;

// Recomputes the challenge and the four proof equations using libsodium alone.
TEST_F(SalTest, ProofSatisfiesTheFourEquationsUnderLibsodium) {
  const Proof& proof = proven_.proof;
  // The challenge, hashed and reduced by libsodium.
  uint8_t transcript[384];
  const uint8_t* t = output_.data();
  // The transcript order is message, O~, I~, C~, R, L: C~ comes before R, unlike their order in
  // the tuple bytes.
  const uint8_t* parts[] = {msg_.data(), t, t + 32, t + 96, t + 64, proven_.L.data()};
  for (size_t i = 0; i < 6; ++i) std::memcpy(transcript + 32 * i, parts[i], 32);
  // Bytes 192 to 383 of the transcript are the six commitments, which are the first half of the
  // proof.
  std::memcpy(transcript + 192, proof.data(), 192);
  // The 16-byte BLAKE2b personalisation is "Varnok" followed by ten zero bytes; no key and no salt
  // are used.
  uint8_t personal[16] = {'V', 'a', 'r', 'n', 'o', 'k'};
  uint8_t digest[64];
  ASSERT_EQ(crypto_generichash_blake2b_salt_personal(digest, 64, transcript, sizeof transcript,
                                                      nullptr, 0, nullptr, personal),
            0);
  Bytes32 c;
  // The 64-byte digest is reduced mod l to give c.
  crypto_core_ed25519_scalar_reduce(c.data(), digest);

  // The proof is P0 to P5 at offsets 0 to 160, then s0 to s5 at offsets 192 to 352.
  Bytes32 P[6], s[6];
  for (size_t i = 0; i < 6; ++i) {
    P[i] = at(&proof[32 * i]);
    s[i] = at(&proof[192 + 32 * i]);
  }
  const Bytes32 O_t = at(t), I_t = at(t + 32), R = at(t + 64);
  const Bytes32 c2 = smul(c, c);
  // The same s0 multiplies G in the first two equations and I~ in the fourth, and s4 multiplies U
  // in the last two. One set of responses must therefore satisfy all four equations together.
  EXPECT_EQ(add(add(mul(c2, P[0]), mul(c, P[1])), P[2]),
            add(add(mul(smul(s[0], c), kG), mul(smul(s[1], c), kV)),
                add(mul(smul(s[0], s[1]), kU), mul(s[2], kT))));
  EXPECT_EQ(add(P[3], mul(c, O_t)), add(mul(s[0], kG), mul(s[3], kT)));
  EXPECT_EQ(add(P[4], mul(c, sub(sub(P[0], O_t), R))), add(mul(s[4], kU), mul(s[5], kT)));
  EXPECT_EQ(add(P[5], mul(c, proven_.L)), sub(mul(s[0], I_t), mul(s[4], kU)));

  // The key image is x I.
  EXPECT_EQ(proven_.L, mul(spender_->x, spender_->I));
  // The C verifier accepts this same proof.
  EXPECT_TRUE(verify(msg_, output_.data(), proven_.L, proof));
}

// L depends only on x and the original I. A second re-randomisation therefore gives the same L,
// while the proof, made over another tuple, differs.
TEST_F(SalTest, KeyImageIsTheSameAcrossReRandomisationsProofsDiffer) {
  const Output other = spender_->rerandomize();
  const Proven again = prove(msg_, spender_->x, spender_->y, other);
  EXPECT_EQ(again.L, proven_.L);
  EXPECT_NE(again.proof, proven_.proof);
  EXPECT_TRUE(verify(msg_, other.data(), again.L, again.proof));

  // Proving the same output again draws new nonces, giving the same L but a different proof.
  const Proven same_input = prove(msg_, spender_->x, spender_->y, output_);
  EXPECT_NE(same_input.proof, proven_.proof) << "fresh nonces";
  EXPECT_EQ(same_input.L, proven_.L);
}

// The codes are -2 for an output that does not decode or whose R is not r_i V + r_r_i T, -3 for a
// non-canonical x, -4 for a non-canonical y, and -5 when x and y do not open O~. The cases with
// bad x and y still give -2, so the output is checked first.
TEST_F(SalTest, ProveCodesFollowTheOrderOfChecks) {
  const Bytes32 x = spender_->x, y = spender_->y;
  Bytes32 ff;
  ff.fill(0xff);
  Output undecodable = output_;
  std::memcpy(undecodable.data(), hex32("0200000000000000000000000000000000000000000000000000000000000000").data(), 32);
  Output other_r_o = output_;
  other_r_o[128] ^= 1;  // still below l: the top byte is untouched
  // R no longer r_i V + r_r_i T: no proof of these could verify.
  Output r_i_plus_one = output_;
  const Bytes32 one = hex32("0100000000000000000000000000000000000000000000000000000000000000");
  // Writes r_i + 1 mod l back in place while R stays as it was, so R no longer matches the
  // scalars.
  std::memcpy(&r_i_plus_one[160], sadd(at(&output_[160]), one).data(), 32);
  Output other_r_r_i = output_;
  other_r_r_i[192] ^= 1;
  Output other_R = output_;
  // A random valid point as R decodes but fails the same R check.
  std::memcpy(&other_R[64], random_point().data(), 32);
  struct Case {
    const char* name;
    Bytes32 x, y;
    const Output* output;
    int code;
  };
  const Case cases[] = {
      {"O~ does not decode, x and y bad too", ff, ff, &undecodable, -2},
      {"r_i + 1", x, y, &r_i_plus_one, -2},
      {"r_r_i changed", x, y, &other_r_r_i, -2},
      {"r_r_i changed, x and y bad too", ff, ff, &other_r_r_i, -2},
      {"R another valid point", x, y, &other_R, -2},
      {"x of 0xff bytes", ff, y, &output_, -3},
      {"y of 0xff bytes", x, ff, &output_, -4},
      {"x and y swapped", y, x, &output_, -5},
      {"r_o changed", x, y, &other_r_o, -5},
  };
  for (const Case& c : cases) {
    Proof proof;
    // Sentinel 0xa5 bytes: a failing prove must write neither the proof nor L.
    proof.fill(0xa5);
    Bytes32 L;
    L.fill(0xa5);
    EXPECT_EQ(fcmp_pp_prove_sal(msg_.data(), c.x.data(), c.y.data(), c.output->data(),
                                proof.data(), L.data()),
              c.code)
        << c.name;
    for (uint8_t b : proof) ASSERT_EQ(b, 0xa5) << c.name;
    for (uint8_t b : L) ASSERT_EQ(b, 0xa5) << c.name;
  }
}

TEST_F(SalTest, ZeroXProvesWithTheIdentityKeyImage) {
  // x = 0 opens an output key y T; the key image is then the identity,
  // which verification accepts (hosts refuse it as a key image).
  Spender zero_x = *spender_;
  zero_x.x = Bytes32{};
  const Bytes32 O = mul(zero_x.y, kT);
  std::memcpy(zero_x.output.bytes, O.data(), 32);
  const Output output = zero_x.rerandomize();
  const Proven proven = prove(msg_, zero_x.x, zero_x.y, output);
  // The identity encodes as y = 1 with a clear sign bit: a first byte of 1 and the rest zero.
  EXPECT_EQ(proven.L, hex32("0100000000000000000000000000000000000000000000000000000000000000"));
  EXPECT_TRUE(verify(msg_, output.data(), proven.L, proven.proof));
}

TEST_F(SalTest, ChangedCommitmentProvesForThatTupleOnly) {
  // C~ cannot be checked without C and is only hashed: the proof holds for
  // the changed tuple alone.
  Output other_c = output_;
  const Bytes32 C = random_point();
  std::memcpy(&other_c[96], C.data(), 32);
  const Proven for_c = prove(msg_, spender_->x, spender_->y, other_c);
  EXPECT_TRUE(verify(msg_, other_c.data(), for_c.L, for_c.proof));
  // C~ enters the challenge, so the proof fails against the original tuple.
  EXPECT_FALSE(verify(msg_, output_.data(), for_c.L, for_c.proof));
}

// Each case changes one input of the valid proof and must flip verification to false. The identity
// with bit 255 set checks canonical decoding of L and C~, and s5 = l at offset 352, which is 192 +
// 5 × 32, checks scalar canonicity.
TEST_F(SalTest, VerificationTable) {
  const Bytes32 other_point = random_point();
  Bytes32 other_msg = msg_;
  other_msg[0] ^= 1;
  const Bytes32 l = hex32("edd3f55c1a631258d69cf7a2def9de1400000000000000000000000000000010");
  // Replaces tuple point i, at offset 32i: 0 is O~, 1 is I~, 2 is R and 3 is C~.
  auto with_tuple_point = [&](size_t i, const Bytes32& p) {
    Output t = output_;
    std::memcpy(&t[32 * i], p.data(), 32);
    return t;
  };
  // Replaces the 32 bytes at offset in a copy of the proof: 64 is P2 and 352 is s5.
  auto with_proof_item = [&](size_t offset, const Bytes32& item) {
    Proof p = proven_.proof;
    std::memcpy(&p[offset], item.data(), 32);
    return p;
  };
  const Bytes32 identity_bit255 =
      hex32("0100000000000000000000000000000000000000000000000000000000000080");
  struct Case {
    const char* name;
    Bytes32 msg;
    Output tuple;
    Bytes32 L;
    Proof proof;
    bool valid;
  };
  const Case cases[] = {
      {"valid", msg_, output_, proven_.L, proven_.proof, true},
      {"other message", other_msg, output_, proven_.L, proven_.proof, false},
      {"other key image", msg_, output_, other_point, proven_.proof, false},
      {"key image non-canonical", msg_, output_, identity_bit255, proven_.proof, false},
      {"other O~", msg_, with_tuple_point(0, other_point), proven_.L, proven_.proof, false},
      {"other I~", msg_, with_tuple_point(1, other_point), proven_.L, proven_.proof, false},
      {"other R", msg_, with_tuple_point(2, other_point), proven_.L, proven_.proof, false},
      {"other C~", msg_, with_tuple_point(3, other_point), proven_.L, proven_.proof, false},
      {"C~ non-canonical", msg_, with_tuple_point(3, identity_bit255), proven_.L, proven_.proof, false},
      {"other P2", msg_, output_, proven_.L, with_proof_item(64, other_point), false},
      {"s5 = l", msg_, output_, proven_.L, with_proof_item(352, l), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(verify(c.msg, c.tuple.data(), c.L, c.proof), c.valid) << c.name;
  }
}

// verify returns no value when it queues its checks and an error otherwise. The batch holds the
// queued groups until verify_vartime.
TEST_F(SalTest, VerifyQueuesFourGroupsOrNothing) {
  ByteReader reader{proven_.proof.data(), proven_.proof.size()};
  const ReadResult<SpendAuthAndLinkability> read = SpendAuthAndLinkability::read(reader);
  ASSERT_TRUE(read.is_ok());
  const InputTuple tuple = tuple_of(output_.data());
  const EdwardsPoint L = point(proven_.L.data());
  const Repr msg = repr(msg_.data());

  // Four proofs into one batch: 16 groups of 7, 4, 4 and 4 pairs.
  BatchVerifier batch;
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(read.value().verify(batch, msg, tuple, L).has_value());
  ASSERT_EQ(batch.group_count(), 16u);
  // g % 4 == 0 picks each proof's first group, the one with seven pairs.
  for (size_t g = 0; g < 16; ++g) EXPECT_EQ(batch.group(g).size(), g % 4 == 0 ? 7u : 4u);
  EXPECT_TRUE(batch.verify_vartime());

  // P2 another valid point: queued, and the batch fails.
  SpendAuthAndLinkability other_p2 = read.value();
  other_p2.P[2] = repr(random_point().data());
  BatchVerifier wrong;
  EXPECT_FALSE(other_p2.verify(wrong, msg, tuple, L).has_value());
  EXPECT_EQ(wrong.group_count(), 4u);
  EXPECT_FALSE(wrong.verify_vartime());

  // P2 undecodable: an error and nothing queued.
  SpendAuthAndLinkability bad_p2 = read.value();
  bad_p2.P[2] = repr(hex32("0200000000000000000000000000000000000000000000000000000000000000").data());
  // The undecodable P2 leaves the batch with no group at all, not a partial set.
  BatchVerifier untouched;
  const auto error = bad_p2.verify(untouched, msg, tuple, L);
  ASSERT_TRUE(error.has_value());
  EXPECT_STREQ(error->message, "invalid point");
  EXPECT_EQ(untouched.group_count(), 0u);

  // C~ is only hashed: bytes that are no point do not stop verify.
  InputTuple no_c = tuple;
  // Zeroing bytes 96 onward blanks C~. verify still queues its four groups, since C~ only enters
  // the hash.
  std::fill(no_c.bytes.begin() + 96, no_c.bytes.end(), 0);
  BatchVerifier hashed_only;
  EXPECT_FALSE(read.value().verify(hashed_only, msg, no_c, L).has_value());
  EXPECT_EQ(hashed_only.group_count(), 4u);
}

// read takes 384 bytes: six commitments kept as raw bytes, then six scalars that must be
// canonical.
TEST(SalRead, LengthsAndScalars) {
  Proof bytes;
  bytes.fill(0xff);  // commitments are taken whatever their bytes
  std::fill(bytes.begin() + 192, bytes.end(), 0);
  std::vector<uint8_t> longer(bytes.begin(), bytes.end());
  longer.push_back(0x55);
  // One trailing byte stays unread, so read consumes exactly the proof and no more.
  ByteReader reader{longer.data(), longer.size()};
  ASSERT_TRUE(SpendAuthAndLinkability::read(reader).is_ok());
  EXPECT_EQ(reader.remaining, 1u);

  // With 383 bytes, read fails and leaves the reader with nothing remaining.
  ByteReader short_reader{bytes.data(), 383};
  const auto short_read = SpendAuthAndLinkability::read(short_reader);
  ASSERT_FALSE(short_read.is_ok());
  EXPECT_STREQ(short_read.error().message, "failed to fill whole buffer");
  EXPECT_EQ(short_reader.remaining, 0u);

  const Bytes32 l = hex32("edd3f55c1a631258d69cf7a2def9de1400000000000000000000000000000010");
  // s5 = l at offset 352 is the first value that a canonical scalar may not take.
  std::memcpy(&bytes[352], l.data(), 32);
  ByteReader s5_reader{bytes.data(), bytes.size()};
  const auto s5 = SpendAuthAndLinkability::read(s5_reader);
  ASSERT_FALSE(s5.is_ok());
  EXPECT_STREQ(s5.error().message, "non-canonical scalar");
}

}  // namespace
