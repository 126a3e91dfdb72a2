// The prover's view of the tree: each input's path from its leaf chunk to
// the root, merged into per-input branches below one shared root branch,
// then bound to the input's blinds.
//
// Every input of a proof must reach the same root branch; below it each
// input keeps its own branches (inputs may lie in different leaf chunks).
// A path names the output being spent, so every list here is wiped on
// release.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <variant>

#include "crypto/ed25519/field_element.h"
#include "crypto/fcmps/branch_blind.h"
#include "crypto/fcmps/ec-gadgets/embedded_curve.h"
#include "crypto/fcmps/fcmp_error.h"
#include "crypto/fcmps/output_blinds.h"
#include "crypto/fcmps/tree_values.h"
#include "crypto/fcmps/vector_commitment_tape.h"
#include "crypto/generalized-bulletproofs/lincomb.h"
#include "crypto/helioselene/field.h"
#include "crypto/helioselene/helios.h"
#include "crypto/helioselene/selene.h"
#include "platform/memory.h"

namespace fcmp {

// A Helios-layer branch: Helios scalars, the x of the Selene hashes below.
using C2Branch = SecretVec<HelioseleneField>;
// A Selene-layer branch: Selene scalars, the x of the Helios hashes below.
using C1Branch = SecretVec<FieldElement>;

// One input's position in the tree. The first Helios layer is the branch
// above the leaf chunk, the first Selene layer the one above that, and so
// on; the topmost layer is the root branch. Nothing is checked on
// construction.
struct Path {
  SecretVec<Output> leaves;
  SecretVec<C2Branch> c2_layers;
  SecretVec<C1Branch> c1_layers;
  Output output;

  Path(SecretVec<Output> leaves_, SecretVec<C2Branch> c2_layers_, SecretVec<C1Branch> c1_layers_,
       const Output& output_)
      : leaves(std::move(leaves_)), c2_layers(std::move(c2_layers_)), c1_layers(std::move(c1_layers_)),
        output(output_) {}
  Path(const Path&) = default;
  Path(Path&&) noexcept = default;
  Path& operator=(const Path&) = default;
  Path& operator=(Path&&) noexcept = default;
  ~Path() { wipe_value(output); }
};

// The branch hashed into the tree root.
struct RootBranch {
  enum class Tag : uint8_t { Leaves = 0, C1 = 1, C2 = 2 };
  Tag tag;
  SecretVec<Output> leaves;  // Leaves
  C1Branch c1;               // C1
  C2Branch c2;               // C2
};

// One input's branches below the root. leaves is absent exactly when the
// leaf chunk is the root branch.
struct BranchesWithoutRootBranch {
  std::optional<SecretVec<Output>> leaves;
  SecretVec<C2Branch> c2_layers;
  SecretVec<C1Branch> c1_layers;
};

struct BranchesWithBlinds;

struct Branches {
  struct PerInput {
    Output output;
    BranchesWithoutRootBranch branches;

    PerInput(const Output& output_, BranchesWithoutRootBranch branches_)
        : output(output_), branches(std::move(branches_)) {}
    PerInput(const PerInput&) = default;
    PerInput(PerInput&&) noexcept = default;
    PerInput& operator=(const PerInput&) = default;
    PerInput& operator=(PerInput&&) noexcept = default;
    ~PerInput() { wipe_value(output); }
  };

  SecretVec<PerInput> per_input;
  RootBranch root;

  // The paths of all inputs merged below their root branch; none when there
  // are no paths, when the first path's layer counts fit no tree (more
  // Selene than Helios layers, or two or more Helios layers more), or when
  // a further path has other layer counts or another root branch. Root
  // values are compared in constant time each.
  static std::optional<Branches> new_(SecretVec<Path> paths);

  // The Selene and the Helios branch blinds blind() takes: n·s and n·h for
  // n inputs with s Selene (the leaf chunk counted) and h Helios branches
  // each. An overflow is fatal.
  size_t c1_blind_count() const;
  size_t c2_blind_count() const;

  // Binds each input to its output blinds (one per input, in order) and
  // computes its re-randomised tuple O~ = O - o·T, I~ = I - i·U,
  // R = i_blind_blind·T - i·V, C~ = C - c·G; the branch blinds are taken
  // over in their order. IncorrectBlindCount when a count differs,
  // PointIsIdentity when a point of a tuple is the identity; on error
  // everything passed in is released (and wiped).
  std::variant<BranchesWithBlinds, FcmpError> blind(SecretVec<OutputBlinds> output_blinds,
                                                    SecretVec<BranchBlind<SelenePoint>> c1_branch_blinds,
                                                    SecretVec<BranchBlind<HeliosPoint>> c2_branch_blinds) &&;
};

struct BranchesWithBlinds {
  struct PerInput {
    OutputBlinds output_blinds;
    BranchesWithoutRootBranch branches;
    Output output;
    Input input;

    PerInput(OutputBlinds output_blinds_, BranchesWithoutRootBranch branches_, const Output& output_,
             const Input& input_)
        : output_blinds(std::move(output_blinds_)), branches(std::move(branches_)), output(output_), input(input_) {}
    PerInput(const PerInput&) = default;
    PerInput(PerInput&&) noexcept = default;
    PerInput& operator=(const PerInput&) = default;
    PerInput& operator=(PerInput&&) noexcept = default;
    ~PerInput() {
      wipe_value(output);
      wipe_value(input);
    }
  };

  SecretVec<PerInput> per_input;
  RootBranch root;
  // Input 1's blinds in branch order (the leaf branch first, then the
  // Selene layers bottom up), then input 2's, and so on.
  SecretVec<BranchBlind<SelenePoint>> c1_branch_blinds;
  SecretVec<BranchBlind<HeliosPoint>> c2_branch_blinds;
};

// Every branch's Variables: those below the root on the Selene and on the
// Helios tape, all inputs' in input order, and the root branch's.
struct BranchVariables {
  Vec<Vec<Variable>> selene;
  Vec<Vec<Variable>> helios;
  Vec<Variable> root;
};

// Lays the branches of n inputs of an n_layers-layer tree (both >= 1), with
// the prover's values or, for the verifier, none; both get the same
// Variables. Per input its leaf branch and Selene layers on the Selene tape
// and its Helios layers on the Helios tape, then the root branch once, each
// at its layer's width (crypto/fcmps/curves.h); narrower branches are
// padded with zero children, which leave a hash unchanged. Fatal when the
// values' input or layer counts are not n and n_layers, or a branch is
// wider than its layer (the tape's length check).
BranchVariables lay_branches(VectorCommitmentTape<FieldElement>& selene_tape,
                             VectorCommitmentTape<HelioseleneField>& helios_tape, size_t n, size_t n_layers,
                             const BranchesWithBlinds* values);

// The Wei25519 coordinates of an output's point, as secret as the output;
// the identity is fatal.
Wiped<AffinePair<FieldElement>> output_xy(const EdwardsPoint& point);

// A leaf chunk as Selene-tape values: O.x, O.y, I.x, I.y, C.x, C.y of each
// output in order, zero-padded to 228 values (a longer list is left as it
// is). An identity point has no coordinates and is fatal.
SecretVec<FieldElement> flatten_leaves(const SecretVec<Output>& leaves);

}  // namespace fcmp
