// The proof transcript against BLAKE2b-512 computed by Python's hashlib:
// scripted proofs replayed by prover and verifier, the verifier's failing
// reads, and how the commitment lists are read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "crypto/generalized-bulletproofs/transcript.h"
#include "crypto/helioselene/ciphersuite.h"
#include "support/test_support.h"

namespace fcmp::test {
namespace {

using Context = std::array<uint8_t, 32>;

// The EXPECT records a wrong length but lets the test go on. memcpy copies at most 32 bytes, and
// missing bytes stay zero.
Repr repr_from_hex(const std::string& hex) {
  const std::vector<uint8_t> bytes = from_hex(hex);
  EXPECT_EQ(bytes.size(), 32u);
  Repr out{};
  std::memcpy(out.data(), bytes.data(), std::min(bytes.size(), out.size()));
  return out;
}

template <size_t N>
std::string hex_of(const std::array<uint8_t, N>& bytes) {
  return to_hex(bytes.data(), bytes.size());
}
std::string hex_of(const Vec<uint8_t>& bytes) { return to_hex(bytes.data(), bytes.size()); }

// The context is decoded like a 32-byte representation and has the same type.
Context context_from_hex(const std::string& hex) { return repr_from_hex(hex); }

// "-" marks an empty proof in the fixture.
std::vector<uint8_t> bytes_field(const std::string& field) {
  return field == "-" ? std::vector<uint8_t>{} : from_hex(field);
}

template <typename F>
F scalar_from_hex(const std::string& hex) {
  // The value is returned even when is_some is 0, so one bad fixture entry fails the test without
  // stopping it.
  const CtOption<F> s = F::from_repr(repr_from_hex(hex));
  EXPECT_EQ(s.is_some.unwrap_u8(), 1) << hex;
  return s.value;
}

template <typename G>
G point_from_hex(const std::string& hex) {
  const CtOption<G> point = G::from_bytes(repr_from_hex(hex));
  EXPECT_EQ(point.is_some.unwrap_u8(), 1) << hex;
  return point.value;
}

// "A,B/C" -> {{A, B}, {C}}; either side may be empty.
std::array<std::vector<std::string>, 2> split_lists(const std::string& text) {
  std::array<std::vector<std::string>, 2> lists;
  const size_t slash = text.find('/');
  const std::string halves[2] = {text.substr(0, slash), text.substr(slash + 1)};
  for (size_t i = 0; i < 2; ++i) {
    size_t start = 0;
    while (start < halves[i].size()) {
      // min turns npos into the end of the half, so the last item runs to the end. Worked: for
      // "A,B", the first comma is at 1, giving "A". The next search from 2 finds none, so it ends
      // at 3, giving "B". A trailing comma adds no empty item.
      const size_t comma = std::min(halves[i].find(',', start), halves[i].size());
      lists[i].push_back(halves[i].substr(start, comma - start));
      start = comma + 1;
    }
  }
  return lists;
}

// One "kind=value" token of a script record.
struct Op {
  std::string kind;
  std::string value;
};

struct Script {
  std::string name;
  Context context;
  std::vector<uint8_t> proof;
  std::vector<Op> ops;
};

// Only "script" records are read. r[1] is the name, r[2] the context, r[3] the expected proof, and
// every later column is an operation.
std::vector<Script> scripts() {
  std::vector<Script> out;
  for (const auto& r : read_fixture("transcript.txt")) {
    if (r[0] != "script") continue;
    Script s{r[1], context_from_hex(r[2]), bytes_field(r[3]), {}};
    for (size_t i = 4; i < r.size(); ++i) {
      // The token is split at its first '='.
      const size_t eq = r[i].find('=');
      s.ops.push_back({r[i].substr(0, eq), r[i].substr(eq + 1)});
    }
    out.push_back(s);
  }
  return out;
}

template <typename G>
void push_lists(Transcript& t, const std::string& text) {
  const auto hex = split_lists(text);
  std::vector<G> lists[2];
  for (size_t i = 0; i < 2; ++i)
    for (const std::string& h : hex[i]) lists[i].push_back(point_from_hex<G>(h));
  // Both lists are decoded first and then pushed in one call, vector commitments before Pedersen
  // commitments.
  t.push_commitment_lists(std::span<const G>(lists[0]), std::span<const G>(lists[1]));
}

template <typename Suite>
void read_lists(VerifierTranscript& t, const std::string& text) {
  const auto hex = split_lists(text);
  // The counts come from the number of items in the script's text, never from the proof bytes.
  const auto lists = t.read_commitment_lists<Suite>(hex[0].size(), hex[1].size());
  ASSERT_TRUE(lists.is_ok()) << lists.error().message;
  // Same order as the halves of split_lists: vector commitments, then Pedersen commitments.
  const Vec<typename Suite::G>* got[2] = {&lists.value().vector_commitments,
                                          &lists.value().pedersen_commitments};
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_EQ(got[i]->size(), hex[i].size());
    for (size_t j = 0; j < hex[i].size(); ++j) EXPECT_EQ(hex_of((*got[i])[j].to_bytes()), hex[i][j]);
  }
}

// Challenges and digests both transcripts must derive at the same step.
template <typename T>
bool expect_challenge(T& t, const Op& op) {
  // Returns false for operations that are not challenges, so the caller treats them as pushes or
  // reads. Both tests call this at the same steps, so prover and verifier draw challenges at the
  // same points.
  if (op.kind == "challenge_p") {
    // The template keyword is needed because t's type depends on T.
    EXPECT_EQ(hex_of(t.template challenge<FieldElement>().to_repr()), op.value);
  } else if (op.kind == "challenge_q") {
    EXPECT_EQ(hex_of(t.template challenge<HelioseleneField>().to_repr()), op.value);
  } else if (op.kind == "bytes") {
    EXPECT_EQ(hex_of(t.challenge_bytes()), op.value);
  } else {
    return false;
  }
  return true;
}

// The prover writes exactly the expected proof bytes and derives every
// challenge the oracle derived.
TEST(TranscriptTest, ProverMatchesOracle) {
  for (const Script& s : scripts()) {
    SCOPED_TRACE(s.name);
    Transcript t(s.context);
    for (const Op& op : s.ops) {
      if (expect_challenge(t, op)) continue;
      if (op.kind == "scalar_p") t.push_scalar(scalar_from_hex<FieldElement>(op.value));
      else if (op.kind == "scalar_q") t.push_scalar(scalar_from_hex<HelioseleneField>(op.value));
      else if (op.kind == "helios") t.push_point(point_from_hex<HeliosPoint>(op.value));
      else if (op.kind == "selene") t.push_point(point_from_hex<SelenePoint>(op.value));
      else if (op.kind == "helios_lists") push_lists<HeliosPoint>(t, op.value);
      else if (op.kind == "selene_lists") push_lists<SelenePoint>(t, op.value);
      else FAIL() << "unknown op " << op.kind;
    }
    // into_proof_bytes is called on an rvalue, so the transcript is consumed.
    const Vec<uint8_t> proof = std::move(t).into_proof_bytes();
    EXPECT_EQ(hex_of(proof), to_hex(s.proof));
  }
}

// The verifier reads every item back, derives the same challenges, and
// ends with nothing left over.
TEST(TranscriptTest, VerifierReadsProofBack) {
  for (const Script& s : scripts()) {
    SCOPED_TRACE(s.name);
    VerifierTranscript t(s.context, s.proof);
    for (const Op& op : s.ops) {
      if (expect_challenge(t, op)) continue;
      if (op.kind == "scalar_p") {
        // scalar_p is read with the Selene suite, whose scalar is the FieldElement the prover
        // pushed. scalar_q uses Helios and HelioseleneField.
        const auto v = t.read_scalar<Selene>();
        ASSERT_TRUE(v.is_ok()) << v.error().message;
        EXPECT_EQ(hex_of(v.value().to_repr()), op.value);
      } else if (op.kind == "scalar_q") {
        const auto v = t.read_scalar<Helios>();
        ASSERT_TRUE(v.is_ok()) << v.error().message;
        EXPECT_EQ(hex_of(v.value().to_repr()), op.value);
      } else if (op.kind == "helios") {
        const auto v = t.read_point<Helios>();
        ASSERT_TRUE(v.is_ok()) << v.error().message;
        EXPECT_EQ(hex_of(v.value().to_bytes()), op.value);
      } else if (op.kind == "selene") {
        const auto v = t.read_point<Selene>();
        ASSERT_TRUE(v.is_ok()) << v.error().message;
        EXPECT_EQ(hex_of(v.value().to_bytes()), op.value);
      } else if (op.kind == "helios_lists") {
        read_lists<Helios>(t, op.value);
      } else if (op.kind == "selene_lists") {
        read_lists<Selene>(t, op.value);
      } else {
        FAIL() << "unknown op " << op.kind;
      }
    }
    // Nothing may be left once every step of the script has been read.
    EXPECT_EQ(t.remaining(), 0u);
  }
}

// A failing read reports the exact error, consumes 32 bytes only when they
// were there, and leaves absorbed exactly the tag (short) or the tag and
// the raw bytes (undecodable): the digest drawn next shows which.
TEST(TranscriptTest, FailingReads) {
  size_t cases = 0;
  for (const auto& r : read_fixture("transcript.txt")) {
    if (r[0] != "reject") continue;
    ++cases;
    SCOPED_TRACE(r[1]);
    // In reject records, r[3] is the proof, r[4] the read to try, r[5] the message, r[6] the bytes
    // left and r[7] the digest drawn next.
    const std::vector<uint8_t> proof = bytes_field(r[3]);
    VerifierTranscript t(context_from_hex(r[2]), proof);
    const std::string& read = r[4];
    ReadError error{};
    // If the read kind is not one of the four, ok stays true and ASSERT_FALSE fails the case.
    bool ok = true;
    if (read == "scalar_p") {
      const auto v = t.read_scalar<Selene>();
      ok = v.is_ok(), error = v.error();
    } else if (read == "scalar_q") {
      const auto v = t.read_scalar<Helios>();
      ok = v.is_ok(), error = v.error();
    } else if (read == "helios") {
      const auto v = t.read_point<Helios>();
      ok = v.is_ok(), error = v.error();
    } else if (read == "selene") {
      const auto v = t.read_point<Selene>();
      ok = v.is_ok(), error = v.error();
    }
    std::string message = r[5];
    // Spaces in messages are written as '+' in the fixture and turned back here.
    for (char& c : message) c = c == '+' ? ' ' : c;
    ASSERT_FALSE(ok);
    EXPECT_EQ(error.kind, ReadErrorKind::Other);
    EXPECT_STREQ(error.message, message.c_str());
    EXPECT_EQ(t.remaining(), std::stoul(r[6]));
    // This digest depends on what the failed read absorbed, so it separates the short case from
    // the undecodable one.
    EXPECT_EQ(hex_of(t.challenge_bytes()), r[7]);
  }
  // At least four reject records are required, so the loop can't pass with no records.
  EXPECT_GE(cases, 4u);
}

// Commitment lists: counts come from the caller, never from the bytes; a
// read that runs out ends the whole operation with its error, in either
// list, and a point that does not decode does the same.
TEST(TranscriptTest, CommitmentListReadErrors) {
  const Context context{};
  const Repr g = SelenePoint::generator().to_bytes();
  const Repr bad = repr_from_hex(std::string(62, 'f') + "7f");  // x above the modulus
  // two_points is the generator twice (64 bytes); then_bad is the generator followed by a point
  // that does not decode.
  std::vector<uint8_t> two_points(g.begin(), g.end());
  two_points.insert(two_points.end(), g.begin(), g.end());
  std::vector<uint8_t> then_bad(g.begin(), g.end());
  then_bad.insert(then_bad.end(), bad.begin(), bad.end());

  // The proof fields are references to the vectors above, which outlive the loop.
  const struct {
    const char* what;
    const std::vector<uint8_t>& proof;
    size_t vector_count, pedersen_count;
    const char* message;
    size_t remaining;
  } cases[] = {
      {"first list too long", two_points, 3, 0, "not enough bytes to read_point", 0},
      {"second list runs out", two_points, 1, 2, "not enough bytes to read_point", 0},
      {"undecodable point", then_bad, 2, 0, "invalid point", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VerifierTranscript t(context, c.proof);
    const auto lists = t.read_commitment_lists<Selene>(c.vector_count, c.pedersen_count);
    ASSERT_FALSE(lists.is_ok());
    EXPECT_EQ(lists.error().kind, ReadErrorKind::Other);
    EXPECT_STREQ(lists.error().message, c.message);
    EXPECT_EQ(t.remaining(), c.remaining);
  }

  // Counts that match read back, with bytes left for later reads.
  VerifierTranscript t(context, two_points);
  // One Pedersen commitment is read from 64 bytes, so 32 remain.
  const auto lists = t.read_commitment_lists<Selene>(0, 1);
  ASSERT_TRUE(lists.is_ok());
  EXPECT_TRUE(lists.value().vector_commitments.empty());
  ASSERT_EQ(lists.value().pedersen_commitments.size(), 1u);
  EXPECT_EQ(lists.value().pedersen_commitments[0].to_bytes(), g);
  EXPECT_EQ(t.remaining(), 32u);
}

// The prover starts with room for a typical proof and only appends.
TEST(TranscriptTest, ProofBytesStartReserved) {
  Transcript t(Context{});
  t.push_point(HeliosPoint::generator());
  t.push_scalar(FieldElement::ONE);
  const Vec<uint8_t> proof = std::move(t).into_proof_bytes();
  // A 32-byte point plus a 32-byte scalar gives 64 bytes.
  EXPECT_EQ(proof.size(), 64u);
  EXPECT_GE(proof.capacity(), 1024u);
  // The first 64 hex characters are the point's 32 bytes, because bytes are appended in push
  // order.
  EXPECT_EQ(hex_of(proof).substr(0, 64), hex_of(HeliosPoint::generator().to_bytes()));
}

}  // namespace
}  // namespace fcmp::test
