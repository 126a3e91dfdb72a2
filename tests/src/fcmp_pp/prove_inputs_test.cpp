// Paths and prove inputs through the C interface: the codes of path_new in
// their check order, what a path holds, and prove inputs that outlive the
// objects they were copied from.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "crypto/ed25519/edwards_point.h"
#include "crypto/ed25519/scalar.h"
#include "src/fcmp_pp/blind_objects.hpp"
#include "src/fcmp_pp/fcmp_pp.h"
#include "src/fcmp_pp/prove_input.hpp"
#include "support/c_blinds.h"
#include "support/test_support.h"

namespace {

using fcmp::EdwardsPoint;
using fcmp::Scalar;

// Puts k's low 8 bytes into a little-endian scalar and multiplies the generator, so point(k) is
// k·G; for instance point(7) is 7·G.
EdwardsPoint point(uint64_t k) {
  fcmp::Repr r{};
  for (size_t i = 0; i < 8; ++i) r[i] = static_cast<uint8_t>(k >> (8 * i));
  return EdwardsPoint::generator() * Scalar::from_repr(r).value;
}

// Copies exactly 32 bytes from the decoded hex into slot field of the tuple, so the hex must
// decode to at least 32 bytes.
void put(fcmp_pp_output_tuple& t, size_t field, const std::string& hex) {
  const std::vector<uint8_t> b = fcmp::test::from_hex(hex);
  std::memcpy(t.bytes + 32 * field, b.data(), 32);
}

void put(fcmp_pp_output_tuple& t, size_t field, const EdwardsPoint& p) {
  const fcmp::Repr r = p.to_bytes();
  std::memcpy(t.bytes + 32 * field, r.data(), 32);
}

// Output k gets point(3k + f + 1) in slot f, so output 0 holds 1·G, 2·G, 3·G and output 2 holds
// 7·G, 8·G, 9·G; starting at 1 keeps the identity out of every honest chunk.
std::vector<fcmp_pp_output_tuple> chunk(size_t n) {
  std::vector<fcmp_pp_output_tuple> leaves(n);
  for (size_t k = 0; k < n; ++k) {
    for (size_t f = 0; f < 3; ++f) put(leaves[k], f, point(3 * k + f + 1));
  }
  return leaves;
}

// Encodings: the identity (y = 1), a y with no x on the curve, a point of
// order 2 (y = -1, outside the prime-order subgroup), and the identity with
// y + p, which decodes (no canonical check).
const char* const kIdentity = "0100000000000000000000000000000000000000000000000000000000000000";
const char* const kNotOnCurve = "0200000000000000000000000000000000000000000000000000000000000000";
const char* const kOrderTwo = "ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f";
const char* const kIdentityPlusP = "eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f";

TEST(PathTest, CodesInCheckOrder) {
  struct Case {
    const char* name;
    size_t output, field;  // which output and point to spoil
    const char* hex;
    size_t index;
    int code;
  };
  // Each case spoils at most one point of a three-output chunk, with slots 0, 1, 2 being O, I, C.
  // An index equal to the count (3 of 3) gives -2 before any point is looked at. A decoding
  // failure gives -3, -4 or -5 by slot, and an identity gives -6.
  const Case cases[] = {
      {"index equal to the count", 0, 0, nullptr, 3, -2},
      {"O not on the curve", 1, 0, kNotOnCurve, 0, -3},
      {"O of order two", 1, 0, kOrderTwo, 0, -3},
      {"I not on the curve", 1, 1, kNotOnCurve, 0, -4},
      {"C of order two", 2, 2, kOrderTwo, 0, -5},
      {"I the identity gives -6, not -4", 0, 1, kIdentity, 0, -6},
      {"non-canonical identity decodes, then is refused", 0, 2, kIdentityPlusP, 2, -6},
  };
  // A non-null value that no call may overwrite: every case fails, and the check below requires
  // that a failing path_new leaves the out slot as it was.
  fcmp_pp_path* const sentinel = reinterpret_cast<fcmp_pp_path*>(uintptr_t{0x1234});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<fcmp_pp_output_tuple> leaves = chunk(3);
    // A null hex leaves the chunk honest, so only the index is at fault.
    if (c.hex != nullptr) put(leaves[c.output], c.field, c.hex);
    fcmp_pp_path* path = sentinel;
    EXPECT_EQ(path_new(leaves.data(), leaves.size(), c.index, nullptr, 0, nullptr, 0, &path), c.code);
    EXPECT_EQ(path, sentinel);
  }
  // An identity in output 0 is found before output 1, which does not decode.
  std::vector<fcmp_pp_output_tuple> leaves = chunk(2);
  put(leaves[0], 0, kIdentity);
  put(leaves[1], 0, kNotOnCurve);
  fcmp_pp_path* path = nullptr;
  // -6 and not -3 here: output 0's identity is refused before output 1's undecodable O is reached.
  EXPECT_EQ(path_new(leaves.data(), 2, 0, nullptr, 0, nullptr, 0, &path), -6);
  // A null slot first, zero outputs next.
  EXPECT_EQ(path_new(nullptr, 0, 0, nullptr, 0, nullptr, 0, nullptr), -1);
  // Zero outputs with index 0 gives -2, the same code as an index past the end, and the slot keeps
  // its null.
  EXPECT_EQ(path_new(nullptr, 0, 0, nullptr, 0, nullptr, 0, &path), -2);
  EXPECT_EQ(path, nullptr);
  // destroy_path accepts a null handle.
  destroy_path(nullptr);
}

TEST(PathTest, PathHoldsTheChunkTheOutputAndTheLayers) {
  const std::vector<fcmp_pp_output_tuple> leaves = chunk(4);
  // Two different byte patterns, ascending and descending, so memcmp would catch a layer stored in
  // the wrong array or in the wrong order.
  std::vector<uint8_t> helios0(2 * 32), selene0(3 * 32);
  for (size_t k = 0; k < helios0.size(); ++k) helios0[k] = static_cast<uint8_t>(k);
  for (size_t k = 0; k < selene0.size(); ++k) selene0[k] = static_cast<uint8_t>(0xff - k);
  // Slice lengths count 32-byte scalars, not bytes: {helios0.data(), 2} spans all 64 bytes. The
  // second Helios layer is empty and must still appear as an empty layer.
  const fcmp_pp_scalar_slice helios[2] = {{helios0.data(), 2}, {nullptr, 0}};
  const fcmp_pp_scalar_slice selene[1] = {{selene0.data(), 3}};
  fcmp_pp_path* path = nullptr;
  ASSERT_EQ(path_new(leaves.data(), 4, 2, helios, 2, selene, 1, &path), 0);
  const fcmp::Path& p = path->path;
  ASSERT_EQ(p.leaves.size(), 4u);
  EXPECT_TRUE(p.leaves[3].c == point(12));
  // Index 2 of the chunk: O = point(3·2 + 0 + 1) = point(7) and I = point(8), just as leaves[3].c
  // is point(3·3 + 2 + 1) = point(12).
  EXPECT_TRUE(p.output.o == point(7));
  EXPECT_TRUE(p.output.i == point(8));
  ASSERT_EQ(p.c2_layers.size(), 2u);
  ASSERT_EQ(p.c2_layers[0].size(), 2u);
  EXPECT_EQ(std::memcmp(p.c2_layers[0].data(), helios0.data(), helios0.size()), 0);
  EXPECT_TRUE(p.c2_layers[1].empty());
  ASSERT_EQ(p.c1_layers.size(), 1u);
  ASSERT_EQ(p.c1_layers[0].size(), 3u);
  EXPECT_EQ(std::memcmp(p.c1_layers[0].data(), selene0.data(), selene0.size()), 0);
  destroy_path(path);

  // One layer: no layer arrays at all.
  ASSERT_EQ(path_new(leaves.data(), 1, 0, nullptr, 0, nullptr, 0, &path), 0);
  EXPECT_TRUE(path->path.c1_layers.empty() && path->path.c2_layers.empty());
  destroy_path(path);
}

// Output blinds of the scalar 9 (prepared holds their parts) and a path to
// output 1 of a two-output chunk; the caller releases both.
void input_parts(fcmp::test::CPreparedBlinds& prepared, fcmp_pp_output_blinds*& blinds, fcmp_pp_path*& path) {
  // Byte 0 set to 9 with the rest zero is the little-endian scalar 9, used for all four blinds.
  fcmp::test::Bytes32 s{};
  s[0] = 9;
  ASSERT_TRUE(prepared.prepare({s, s, s, s}));
  blinds = prepared.bundle();
  ASSERT_NE(blinds, nullptr);
  const std::vector<fcmp_pp_output_tuple> leaves = chunk(2);
  // Index 1 of two outputs, so the path's O is point(4).
  ASSERT_EQ(path_new(leaves.data(), 2, 1, nullptr, 0, nullptr, 0, &path), 0);
}

TEST(ProveInputTest, CopiesOutliveTheirSources) {
  fcmp::test::CPreparedBlinds prepared;
  fcmp_pp_output_blinds* blinds = nullptr;
  fcmp_pp_path* path = nullptr;
  ASSERT_NO_FATAL_FAILURE(input_parts(prepared, blinds, path));

  fcmp_pp_prove_input* input = reinterpret_cast<fcmp_pp_prove_input*>(uintptr_t{0x1234});
  // A null out slot is refused with -1 even when path and blinds are valid.
  EXPECT_EQ(fcmp_pp_prove_input_new(path, blinds, nullptr, 0, nullptr, 0, nullptr), -1);
  fcmp_pp_selene_branch_blind* selene = nullptr;
  fcmp_pp_helios_branch_blind* helios = nullptr;
  ASSERT_EQ(generate_selene_branch_blind(&selene), 0);
  ASSERT_EQ(generate_helios_branch_blind(&helios), 0);
  // The scalar is read now because the blind is destroyed before the copy inside the prove input
  // is compared with it.
  const fcmp::FieldElement selene_blind = selene->blind.decomposition.scalar();
  // The same handle twice yields two entries in the prove input; with one Helios blind that is 2 +
  // 1 + 1 = 4 layers.
  fcmp_pp_selene_branch_blind* selene_list[2] = {selene, selene};
  fcmp_pp_helios_branch_blind* helios_list[1] = {helios};
  ASSERT_EQ(fcmp_pp_prove_input_new(path, blinds, selene_list, 2, helios_list, 1, &input), 0);
  fcmp_pp_prove_input* bare = nullptr;
  ASSERT_EQ(fcmp_pp_prove_input_new(path, blinds, nullptr, 0, nullptr, 0, &bare), 0);

  // All sources are released before the prove input is read, so the checks below pass only if
  // fcmp_pp_prove_input_new kept its own copies.
  prepared.release();
  destroy_output_blinds(blinds);
  destroy_path(path);
  destroy_selene_branch_blind(selene);
  destroy_helios_branch_blind(helios);

  EXPECT_TRUE(input->path.output.o == point(4));
  EXPECT_EQ(input->path.leaves.size(), 2u);
  EXPECT_TRUE(input->output_blinds.c.decomposition.scalar() == Scalar::from_repr(fcmp::Repr{9}).value);
  EXPECT_TRUE(input->output_blinds.i.scalar_mul_and_divisor_v.divisor.x_coefficients[0] == fcmp::FieldElement::ONE);
  ASSERT_EQ(input->selene_branch_blinds.size(), 2u);
  EXPECT_TRUE(input->selene_branch_blinds[1].decomposition.scalar() == selene_blind);
  ASSERT_EQ(input->helios_branch_blinds.size(), 1u);
  EXPECT_TRUE(input->helios_branch_blinds[0].scalar_mul_and_divisor.divisor.x_coefficients[0] ==
              fcmp::FieldElement::ONE);
  EXPECT_TRUE(bare->selene_branch_blinds.empty() && bare->helios_branch_blinds.empty());
  destroy_fcmp_pp_prove_input(input);
  destroy_fcmp_pp_prove_input(bare);
  // Each destroy function accepts null.
  destroy_fcmp_pp_prove_input(nullptr);
  destroy_selene_branch_blind(nullptr);
  destroy_helios_branch_blind(nullptr);
}

// Blind counts decide L = n_selene + n_helios + 1; 2049 layers (1024 blinds
// of each curve) is the largest whose one-input proof fits the generators.
// Repeated handles to one blind stand for distinct blinds.
TEST(ProveInputTest, BlindCountsThatFitNoTree) {
  fcmp::test::CPreparedBlinds prepared;
  fcmp_pp_output_blinds* blinds = nullptr;
  fcmp_pp_path* path = nullptr;
  ASSERT_NO_FATAL_FAILURE(input_parts(prepared, blinds, path));
  fcmp_pp_selene_branch_blind* selene = nullptr;
  fcmp_pp_helios_branch_blind* helios = nullptr;
  ASSERT_EQ(generate_selene_branch_blind(&selene), 0);
  ASSERT_EQ(generate_helios_branch_blind(&helios), 0);
  // One handle repeated 1025 times covers the largest count below without 1025 separate
  // allocations.
  const std::vector<fcmp_pp_selene_branch_blind*> selene_list(1025, selene);
  const std::vector<fcmp_pp_helios_branch_blind*> helios_list(1025, helios);

  struct Case {
    size_t n_selene;
    size_t n_helios;
    int code;
  };
  // The accepted cases have a Selene count equal to the Helios count or one more, and neither
  // above 1024. (1024, 1024) is 2049 layers. (1025, 1024) would be 2050 layers and is refused. (2,
  // 0) is refused because it is two apart.
  for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 0}, Case{1, 1, 0}, Case{1024, 1023, 0}, Case{1024, 1024, 0},
                        Case{0, 1, -2}, Case{2, 0, -2}, Case{3, 1, -2}, Case{1025, 1024, -2},
                        Case{1025, 1025, -2}}) {
    fcmp_pp_prove_input* input = nullptr;
    EXPECT_EQ(fcmp_pp_prove_input_new(path, blinds, selene_list.data(), c.n_selene, helios_list.data(),
                                      c.n_helios, &input),
              c.code)
        << c.n_selene << " " << c.n_helios;
    // The out slot is written only on success, so a refused case leaves null, which destroy then
    // ignores.
    EXPECT_EQ(input == nullptr, c.code != 0);
    destroy_fcmp_pp_prove_input(input);
  }
  // A null out-pointer comes first.
  EXPECT_EQ(fcmp_pp_prove_input_new(path, blinds, selene_list.data(), 2, nullptr, 0, nullptr), -1);

  destroy_output_blinds(blinds);
  destroy_path(path);
  destroy_selene_branch_blind(selene);
  destroy_helios_branch_blind(helios);
}

}  // namespace
