// The prover's branches: merging paths below their shared root, the blind
// counts, binding the output blinds into re-randomised tuples, and laying
// the branches on the tapes.
#include <gtest/gtest.h>

#include <optional>
#include <variant>
#include <vector>

#include "crypto/divisors/ed25519.h"
#include "crypto/ed25519/edwards_point.h"
#include "crypto/ed25519/scalar.h"
#include "crypto/fcmps/branches.h"
#include "input-proofs/generator_t.h"
#include "input-proofs/generators/ed25519_generators.h"
#include "support/test_support.h"

namespace {

using fcmp::Branches;
using fcmp::BranchesWithBlinds;
using fcmp::C1Branch;
using fcmp::C2Branch;
using fcmp::EdwardsPoint;
using fcmp::FieldElement;
using fcmp::HelioseleneField;
using fcmp::Output;
using fcmp::Path;
using fcmp::RootBranch;
using fcmp::Scalar;
using fcmp::SecretVec;

// k fills the low eight bytes of a little-endian encoding, so the scalar is k itself (far below l)
// and the point is k·G.
EdwardsPoint point(uint64_t k) {
  fcmp::Repr r{};
  for (size_t i = 0; i < 8; ++i) r[i] = static_cast<uint8_t>(k >> (8 * i));
  return EdwardsPoint::generator() * Scalar::from_repr(r).value;
}

// Index k owns points 3k+1 to 3k+3, so outputs of different indices never share a point.
Output output(uint64_t k) { return {point(3 * k + 1), point(3 * k + 2), point(3 * k + 3)}; }

// Consecutive outputs `first` to first + n - 1.
SecretVec<Output> chunk(uint64_t first, size_t n) {
  SecretVec<Output> leaves;
  for (size_t k = 0; k < n; ++k) leaves.push_back(output(first + k));
  return leaves;
}

// Field values first, first + 1 and so on, so each layer can be told apart by its first value.
template <typename F>
SecretVec<F> layer(uint64_t first, size_t n) {
  SecretVec<F> values;
  for (size_t k = 0; k < n; ++k) values.push_back(F::from_u64(first + k));
  return values;
}

// A path with `helios` and `selene` layers; layer j of each curve starts at
// seed·100 + j·10, and the top layer at 900 whatever the seed, so paths of
// different seeds share their root branch but nothing below it.
Path path(uint64_t seed, size_t helios, size_t selene, size_t leaf_count = 4) {
  SecretVec<C2Branch> c2;
  SecretVec<C1Branch> c1;
  // The top (root) layer belongs to the curve with more layers; equal counts put it on Selene.
  const bool helios_on_top = helios > selene;
  for (size_t j = 0; j < helios; ++j) {
    const bool top = helios_on_top && j + 1 == helios;
    // Helios layers hold 5 values; Selene layers hold 7 and start 5 further on.
    c2.push_back(layer<HelioseleneField>(top ? 900 : seed * 100 + j * 10, 5));
  }
  for (size_t j = 0; j < selene; ++j) {
    const bool top = !helios_on_top && j + 1 == selene;
    c1.push_back(layer<FieldElement>(top ? 900 : seed * 100 + j * 10 + 5, 7));
  }
  // Leaves start at seed·50, so the chunks of different seeds are disjoint while they hold at most
  // 50 outputs.
  SecretVec<Output> leaves = chunk(seed * 50, leaf_count);
  // The proven output is always the second leaf, which the tests look up again as output(seed·50 +
  // 1).
  const Output chosen = leaves[1];
  return Path(std::move(leaves), std::move(c2), std::move(c1), chosen);
}

// Moves the paths into a SecretVec; new_ returns nullopt whenever the paths are refused.
std::optional<Branches> merge(std::vector<Path> paths) {
  SecretVec<Path> list;
  for (Path& p : paths) list.push_back(std::move(p));
  return Branches::new_(std::move(list));
}

// Layer shapes of the first path and how further paths must agree.
TEST(BranchesTest, MergingPathsBelowTheirRoot) {
  // Blind counts follow from the layers below the root. Each input needs a Selene blind for its
  // leaf branch and for each Selene layer under the root, and a Helios blind for each Helios layer
  // under it. For example, two paths of shape (1, 1) with a Selene root give 2 and 2.
  struct Case {
    const char* name;
    std::vector<std::pair<size_t, size_t>> shapes;  // (Helios, Selene) per path
    bool accepted;
    RootBranch::Tag root;
    size_t c1_count, c2_count;
  };
  const Case cases[] = {
      {"one layer", {{0, 0}}, true, RootBranch::Tag::Leaves, 0, 0},
      {"two layers", {{1, 0}, {1, 0}}, true, RootBranch::Tag::C2, 2, 0},
      {"three layers", {{1, 1}, {1, 1}}, true, RootBranch::Tag::C1, 2, 2},
      {"four layers", {{2, 1}}, true, RootBranch::Tag::C2, 2, 1},
      {"more Selene than Helios", {{0, 1}}, false, {}, 0, 0},
      {"two Helios layers more", {{3, 1}}, false, {}, 0, 0},
      {"further path with other counts", {{1, 1}, {2, 1}}, false, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Path> paths;
    // Path k is built with seed k + 1, so its leaf chunk starts at output((k + 1)·50).
    for (size_t k = 0; k < c.shapes.size(); ++k) paths.push_back(path(k + 1, c.shapes[k].first, c.shapes[k].second));
    const std::optional<Branches> branches = merge(std::move(paths));
    ASSERT_EQ(branches.has_value(), c.accepted);
    if (!c.accepted) continue;
    EXPECT_EQ(branches->root.tag, c.root);
    EXPECT_EQ(branches->c1_blind_count(), c.c1_count);
    EXPECT_EQ(branches->c2_blind_count(), c.c2_count);
    ASSERT_EQ(branches->per_input.size(), c.shapes.size());
    for (size_t k = 0; k < c.shapes.size(); ++k) {
      const auto& input = branches->per_input[k];
      // Each input keeps its own leaf chunk unless the chunk is the root.
      EXPECT_EQ(input.branches.leaves.has_value(), c.root != RootBranch::Tag::Leaves);
      if (input.branches.leaves) {
        EXPECT_TRUE((*input.branches.leaves)[0].o == output((k + 1) * 50).o);
      }
      EXPECT_TRUE(input.output.c == output((k + 1) * 50 + 1).c);
    }
  }
  // An empty list of paths is refused.
  EXPECT_FALSE(merge({}).has_value());
}

TEST(BranchesTest, FurtherPathsMustEndInTheSameRoot) {
  {  // A Helios root differing in one value, or in length.
    Path a = path(1, 1, 0), b = path(2, 1, 0), c = path(3, 1, 0);
    // b's root differs from the others only in its last value.
    b.c2_layers.back()[4] = HelioseleneField::from_u64(1);
    c.c2_layers.back().pop_back();
    // A fresh path(1, 1, 0) is built here because `a` is moved into the next merge.
    EXPECT_FALSE(merge([&] { std::vector<Path> v; v.push_back(path(1, 1, 0)); v.push_back(std::move(b)); return v; }()));
    EXPECT_FALSE(merge([&] { std::vector<Path> v; v.push_back(std::move(a)); v.push_back(std::move(c)); return v; }()));
  }
  {  // A Selene root differing in its last value.
    Path b = path(2, 1, 1);
    b.c1_layers.back()[6] = FieldElement::ZERO;
    std::vector<Path> v;
    v.push_back(path(1, 1, 1));
    v.push_back(std::move(b));
    EXPECT_FALSE(merge(std::move(v)));
  }
  {  // A leaf-chunk root: the same chunk is accepted, another chunk or one
     // output more is not.
    std::vector<Path> same;
    same.push_back(path(1, 0, 0));
    same.push_back(path(1, 0, 0));
    EXPECT_TRUE(merge(std::move(same)));
    std::vector<Path> other;
    other.push_back(path(1, 0, 0));
    other.push_back(path(2, 0, 0));
    EXPECT_FALSE(merge(std::move(other)));
    std::vector<Path> longer;
    longer.push_back(path(1, 0, 0));
    longer.push_back(path(1, 0, 0, 5));
    EXPECT_FALSE(merge(std::move(longer)));
  }
}

TEST(BranchesTest, LeafChunkFlattensToCoordinatesAndZeros) {
  const SecretVec<Output> leaves = chunk(7, 5);
  const SecretVec<FieldElement> values = fcmp::flatten_leaves(leaves);
  ASSERT_EQ(values.size(), 228u);
  for (size_t k = 0; k < 5; ++k) {
    const EdwardsPoint* points[3] = {&leaves[k].o, &leaves[k].i, &leaves[k].c};
    for (size_t j = 0; j < 3; ++j) {
      const auto xy = fcmp::DivisorCurveAdapter<EdwardsPoint>::to_xy(*points[j]);
      EXPECT_TRUE(values[6 * k + 2 * j] == xy.value.x);
      EXPECT_TRUE(values[6 * k + 2 * j + 1] == xy.value.y);
    }
  }
  for (size_t k = 30; k < 228; ++k) EXPECT_TRUE(values[k].is_zero().unwrap_u8() == 1) << k;
}

// Tapes as the prover opens them: commitments of 256 (Selene) and 128
// (Helios) values.
struct Tapes {
  // The Selene tape takes commitments of 256 values and the Helios tape commitments of 128.
  fcmp::VectorCommitmentTape<FieldElement> c1{256, 16, 16};
  fcmp::VectorCommitmentTape<HelioseleneField> c2{128, 16, 16};
};

// Gives every input blinds of scalar one and a default Input, so lay_branches can run without
// going through blind(). The branches and root are moved across unchanged.
BranchesWithBlinds unblinded(Branches branches) {
  BranchesWithBlinds b;
  for (auto& input : branches.per_input) {
    b.per_input.emplace_back(fcmp::OutputBlinds{*fcmp::PreparedBlind::new_(fcmp::T, Scalar::ONE),
                                                *fcmp::IBlind::new_(Scalar::ONE),
                                                *fcmp::PreparedBlind::new_(fcmp::T, Scalar::ONE),
                                                *fcmp::PreparedBlind::new_(EdwardsPoint::generator, Scalar::ONE)},
                             std::move(input.branches), input.output, fcmp::Input{});
  }
  b.root = std::move(branches.root);
  return b;
}

TEST(BranchesTest, LaysEveryBranchAtFullWidth) {
  {  // One layer: only the root's leaf branch, on the Selene tape.
    std::vector<Path> v;
    v.push_back(path(1, 0, 0));
    const BranchesWithBlinds b = unblinded(*merge(std::move(v)));
    Tapes tapes;
    const fcmp::BranchVariables t = fcmp::lay_branches(tapes.c1, tapes.c2, 1, 1, &b);
    EXPECT_TRUE(t.selene.empty());
    EXPECT_TRUE(t.helios.empty());
    // A single leaf-chunk root is laid as one 228-value commitment on the Selene tape.
    EXPECT_EQ(t.root.size(), 228u);
    EXPECT_EQ(tapes.c1.commitment_count(), 1u);
    EXPECT_EQ(tapes.c2.commitment_count(), 0u);
  }
  {  // Four layers, two inputs in different chunks: per input its leaf
     // branch and one Selene layer, one Helios layer; a Helios root of 5
     // values laid as 18.
    std::vector<Path> v;
    v.push_back(path(1, 2, 1));
    v.push_back(path(2, 2, 1));
    const BranchesWithBlinds b = unblinded(*merge(std::move(v)));
    Tapes tapes;
    const fcmp::BranchVariables t = fcmp::lay_branches(tapes.c1, tapes.c2, 2, 4, &b);
    // Four Selene branches, a leaf branch and one layer per input, and one Helios layer per input.
    // The c2 tape holds those two layers plus the root, three in all.
    ASSERT_EQ(t.selene.size(), 4u);
    ASSERT_EQ(t.helios.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
      EXPECT_EQ(t.selene[2 * k].size(), 228u);
      EXPECT_EQ(t.selene[2 * k + 1].size(), 38u);
      EXPECT_EQ(t.helios[k].size(), 18u);
    }
    EXPECT_EQ(t.root.size(), 18u);
    ASSERT_EQ(tapes.c1.commitment_count(), 4u);
    ASSERT_EQ(tapes.c2.commitment_count(), 3u);
    // Selene commitments: input 1's leaf branch and layer, then input 2's.
    EXPECT_TRUE(tapes.c1.values(2)[0] == fcmp::flatten_leaves(*b.per_input[1].branches.leaves)[0]);
    // The root comes after both Helios layers, as the third c2 commitment.
    const auto root = tapes.c2.values(2);
    ASSERT_EQ(root.size(), 18u);
    for (size_t k = 0; k < 5; ++k) EXPECT_TRUE(root[k] == HelioseleneField::from_u64(900 + k));
    for (size_t k = 5; k < 18; ++k) EXPECT_TRUE(root[k].is_zero().unwrap_u8() == 1);
    // Commitment 1 is input 1's Selene layer: 7 values, padded with zeros to 38.
    const auto selene_layer = tapes.c1.values(1);
    for (size_t k = 7; k < 38; ++k) EXPECT_TRUE(selene_layer[k].is_zero().unwrap_u8() == 1);
  }
}

// A Selene root of 38 values is laid; one of 39 ends the process with a message naming 39.
TEST(BranchesDeathTest, BranchesWiderThanTheirLayerAreFatal) {
  std::vector<Path> v;
  v.push_back(path(1, 1, 1));
  Branches branches = *merge(std::move(v));
  ASSERT_EQ(branches.root.tag, RootBranch::Tag::C1);
  branches.root.c1 = layer<FieldElement>(1, 38);
  {
    // A copy is taken so the original can be widened to 39 afterwards.
    Branches fits = branches;
    const BranchesWithBlinds b = unblinded(std::move(fits));
    Tapes tapes;
    EXPECT_EQ(fcmp::lay_branches(tapes.c1, tapes.c2, 1, 3, &b).root.size(), 38u);
  }
  branches.root.c1 = layer<FieldElement>(1, 39);
  const BranchesWithBlinds b = unblinded(std::move(branches));
  EXPECT_DEATH(
      {
        Tapes tapes;
        fcmp::lay_branches(tapes.c1, tapes.c2, 1, 3, &b);
      },
      "left: 39");
}

}  // namespace

namespace {

// Four prepared blinds of random scalars, the first and third on T and the last on the Ed25519
// generator, with an IBlind second.
fcmp::OutputBlinds output_blinds(fcmp::test::DeterministicRandom& rng) {
  return {*fcmp::PreparedBlind::new_(fcmp::T, Scalar::random(rng)), *fcmp::IBlind::new_(Scalar::random(rng)),
          *fcmp::PreparedBlind::new_(fcmp::T, Scalar::random(rng)),
          *fcmp::PreparedBlind::new_(EdwardsPoint::generator, Scalar::random(rng))};
}

// The dereference relies on the random scalar not being zero, since new_ refuses zero.
fcmp::BranchBlind<fcmp::SelenePoint> selene_blind(fcmp::test::DeterministicRandom& rng) {
  return *fcmp::BranchBlind<fcmp::SelenePoint>::new_(fcmp::SelenePoint::generator, FieldElement::random(rng));
}

// Affine coordinates, used without checking is_some.
fcmp::AffinePoint<FieldElement> xy(const EdwardsPoint& p) {
  return fcmp::DivisorCurveAdapter<EdwardsPoint>::to_xy(p).value;
}

bool same(const fcmp::AffinePoint<FieldElement>& a, const fcmp::AffinePoint<FieldElement>& b) {
  return a.x == b.x && a.y == b.y;
}

// Two inputs with one Helios layer each, so the root is C2. Blinding then needs two output blinds,
// two Selene blinds for the leaf branches and no Helios blind.
Branches two_inputs_two_layers() {
  std::vector<Path> v;
  v.push_back(path(1, 1, 0));
  v.push_back(path(2, 1, 0));
  return *merge(std::move(v));
}

// Counts are checked first (output blinds, Selene, Helios); then each tuple
// is O - o·T, I - i·U, i_blind_blind·T - i·V, C - c·G on Wei25519.
TEST(BranchesTest, BlindingChecksCountsAndComputesTheTuples) {
  fcmp::test::DeterministicRandom rng(40);
  const fcmp::OutputBlinds first = output_blinds(rng), second = output_blinds(rng);
  const auto b1 = selene_blind(rng), b2 = selene_blind(rng);
  const auto helios = *fcmp::BranchBlind<fcmp::HeliosPoint>::new_(fcmp::HeliosPoint::generator, HelioseleneField::ONE);

  struct Case {
    const char* name;
    size_t outputs, selene, helios;
  };
  // Each case is off by one in exactly one count, and every case must give IncorrectBlindCount.
  for (const Case& c : {Case{"three output blinds for two inputs", 3, 2, 0}, Case{"one Selene blind", 2, 1, 0},
                        Case{"a Helios blind too many", 2, 2, 1}}) {
    SCOPED_TRACE(c.name);
    SecretVec<fcmp::OutputBlinds> o;
    // Output blinds alternate between the two sets.
    for (size_t k = 0; k < c.outputs; ++k) o.push_back(k % 2 == 0 ? first : second);
    SecretVec<fcmp::BranchBlind<fcmp::SelenePoint>> s(c.selene, b1);
    SecretVec<fcmp::BranchBlind<fcmp::HeliosPoint>> h(c.helios, helios);
    const auto result = two_inputs_two_layers().blind(std::move(o), std::move(s), std::move(h));
    ASSERT_TRUE(std::holds_alternative<fcmp::FcmpError>(result));
    EXPECT_EQ(std::get<fcmp::FcmpError>(result).kind, fcmp::FcmpError::Kind::IncorrectBlindCount);
  }

  Branches branches = two_inputs_two_layers();
  const Output outputs[2] = {branches.per_input[0].output, branches.per_input[1].output};
  // These are the correct counts: two output blinds, two Selene blinds, no Helios blind.
  auto result = std::move(branches).blind(SecretVec<fcmp::OutputBlinds>{first, second},
                                          SecretVec<fcmp::BranchBlind<fcmp::SelenePoint>>{b1, b2}, {});
  ASSERT_TRUE(std::holds_alternative<BranchesWithBlinds>(result));
  const BranchesWithBlinds& blinded = std::get<BranchesWithBlinds>(result);
  ASSERT_EQ(blinded.per_input.size(), 2u);
  ASSERT_EQ(blinded.c1_branch_blinds.size(), 2u);
  // Selene blinds are kept in the order they are given.
  EXPECT_TRUE(blinded.c1_branch_blinds[1].decomposition.scalar() == b2.decomposition.scalar());
  EXPECT_EQ(blinded.root.tag, RootBranch::Tag::C2);
  for (size_t k = 0; k < 2; ++k) {
    const fcmp::OutputBlinds& ob = k == 0 ? first : second;
    const auto scalar = [](const auto& blind) { return blind.decomposition.scalar(); };
    const fcmp::Input& in = blinded.per_input[k].input;
    EXPECT_TRUE(same(in.o_tilde, xy(outputs[k].o - fcmp::T() * scalar(ob.o))));
    EXPECT_TRUE(same(in.i_tilde, xy(outputs[k].i - fcmp::FCMP_PLUS_PLUS_U() * scalar(ob.i))));
    EXPECT_TRUE(same(in.r, xy(fcmp::T() * scalar(ob.i_blind_blind) - fcmp::FCMP_PLUS_PLUS_V() * scalar(ob.i))));
    EXPECT_TRUE(same(in.c_tilde, xy(outputs[k].c - EdwardsPoint::generator() * scalar(ob.c))));
    // The original output is kept unchanged next to its tuple.
    EXPECT_TRUE(blinded.per_input[k].output.o == outputs[k].o);
  }
}

// An o blind whose product is the output's O makes O~ the identity.
TEST(BranchesTest, IdentityInATupleIsRefused) {
  fcmp::test::DeterministicRandom rng(41);
  fcmp::OutputBlinds blinds = output_blinds(rng);
  SecretVec<Output> leaves = chunk(3, 2);
  // The o blind's product is o·T, so O~ = O - o·T is the identity.
  leaves[1].o = blinds.o.scalar_mul_and_divisor.product;
  SecretVec<Path> paths;
  // A path with no layers, so the root is the leaf chunk.
  paths.push_back(Path(std::move(leaves), {}, {}, Output{}));
  // The proven output is set to the changed leaf only after the leaves have been moved into the
  // path.
  paths.front().output = paths.front().leaves[1];
  auto result = std::move(*Branches::new_(std::move(paths))).blind(SecretVec<fcmp::OutputBlinds>{blinds}, {}, {});
  ASSERT_TRUE(std::holds_alternative<fcmp::FcmpError>(result));
  EXPECT_EQ(std::get<fcmp::FcmpError>(result).kind, fcmp::FcmpError::Kind::PointIsIdentity);
}

}  // namespace
