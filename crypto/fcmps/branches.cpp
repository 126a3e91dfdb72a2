/*
 * Turns each input's tree path into per-input branches under one shared root branch, attaches the
 * blinds, and lays the result on the two vector-commitment tapes. Branches::new_ takes the top
 * layer off the first path to form the root, and checks that every further path has the same layer
 * counts and an equal root. blind() then consumes the Branches, computes each input's
 * re-randomised tuple coordinates, and moves branches and blinds into a BranchesWithBlinds.
 * lay_branches walks one layer geometry for prover and verifier alike, so both get Variables in
 * the same order. flatten_leaves and output_xy turn a leaf chunk into Selene-field values.
 */
#include "crypto/fcmps/branches.h"

#include <algorithm>
#include <array>
#include <bit>
#include <span>
#include <utility>

#include "crypto/divisors/ed25519.h"
#include "crypto/fcmps/curves.h"
#include "platform/declassify.h"
#include "platform/fatal.h"

namespace fcmp {

namespace {

// Two branch values on their 32 in-memory bytes, in constant time.
template <typename F>
Choice same_value(const F& a, const F& b) {
  const auto x = std::bit_cast<std::array<uint8_t, sizeof(F)>>(a);
  const auto y = std::bit_cast<std::array<uint8_t, sizeof(F)>>(b);
  return ct_eq_bytes(x.data(), y.data(), x.size());
}

template <typename F>
bool same_branch(const SecretVec<F>& a, const SecretVec<F>& b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k) {
    // Each comparison runs in constant time and only its outcome is declassified; the loop returns
    // at the first value that differs.
    if (!declassify(same_value(a[k], b[k]))) return false;
  }
  return true;
}

bool same_leaves(const SecretVec<Output>& a, const SecretVec<Output>& b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k) {
    if (!declassify(a[k].o.ct_eq(b[k].o))) return false;
    if (!declassify(a[k].i.ct_eq(b[k].i))) return false;
    if (!declassify(a[k].c.ct_eq(b[k].c))) return false;
  }
  return true;
}

// The tuple point's coordinates on Wei25519; none for the identity.
std::optional<AffinePoint<FieldElement>> tuple_coordinates(const EdwardsPoint& point) {
  const CtOption<AffinePoint<FieldElement>> xy = DivisorCurveAdapter<EdwardsPoint>::to_xy(point);
  if (!declassify(xy.is_some)) return std::nullopt;
  return xy.value;
}

}  // namespace

std::optional<Branches> Branches::new_(SecretVec<Path> paths) {
  if (paths.empty()) return std::nullopt;
  Path& first = paths.front();
  const size_t h0 = first.c2_layers.size();
  const size_t s0 = first.c1_layers.size();
  // Only h0 == s0 (root is the top Selene layer) or h0 == s0 + 1 (root is the top Helios layer)
  // are accepted; e.g. h0 = 2, s0 = 1 puts the root in c2_layers.back(), while h0 = 3, s0 = 1 is
  // rejected.
  if (h0 < s0 || h0 - s0 >= 2) return std::nullopt;

  Branches result;
  result.per_input.reserve(paths.size());
  BranchesWithoutRootBranch first_branches;
  // With no Helios layer, and hence no Selene layer, the leaf chunk itself is the root, so
  // first_branches.leaves stays empty.
  if (h0 == 0) {
    result.root.tag = RootBranch::Tag::Leaves;
    result.root.leaves = std::move(first.leaves);
  } else if (h0 == s0) {
    result.root.tag = RootBranch::Tag::C1;
    result.root.c1 = std::move(first.c1_layers.back());
    // The root layer is removed from the path so that per_input holds only the layers below it.
    first.c1_layers.pop_back();
    first_branches.leaves = std::move(first.leaves);
  } else {
    result.root.tag = RootBranch::Tag::C2;
    result.root.c2 = std::move(first.c2_layers.back());
    first.c2_layers.pop_back();
    first_branches.leaves = std::move(first.leaves);
  }
  first_branches.c2_layers = std::move(first.c2_layers);
  first_branches.c1_layers = std::move(first.c1_layers);
  result.per_input.emplace_back(first.output, std::move(first_branches));

  for (size_t k = 1; k < paths.size(); ++k) {
    Path& path = paths[k];
    // Every further path must match the first path's counts exactly, so back() below reads a
    // non-empty list whenever the root is C1 or C2.
    if (path.c1_layers.size() != s0 || path.c2_layers.size() != h0) return std::nullopt;
    BranchesWithoutRootBranch branches;
    switch (result.root.tag) {
      case RootBranch::Tag::C1:
        if (!same_branch(path.c1_layers.back(), result.root.c1)) return std::nullopt;
        path.c1_layers.pop_back();
        branches.leaves = std::move(path.leaves);
        break;
      case RootBranch::Tag::C2:
        if (!same_branch(path.c2_layers.back(), result.root.c2)) return std::nullopt;
        path.c2_layers.pop_back();
        branches.leaves = std::move(path.leaves);
        break;
      case RootBranch::Tag::Leaves:
        // For a leaf-chunk root the path's leaves are only compared, not kept, so branches.leaves
        // stays empty as it does for the first path.
        if (!same_leaves(path.leaves, result.root.leaves)) return std::nullopt;
        break;
    }
    branches.c2_layers = std::move(path.c2_layers);
    branches.c1_layers = std::move(path.c1_layers);
    result.per_input.emplace_back(path.output, std::move(branches));
  }
  return result;
}

size_t Branches::c1_blind_count() const {
  if (per_input.empty()) return 0;
  const BranchesWithoutRootBranch& b = per_input.front().branches;
  // The leaf chunk, when present, needs a Selene blind in addition to one per Selene layer; e.g. 3
  // inputs with leaves and 2 Selene layers need 3·(1+2) = 9. The first input stands for all, since
  // new_ gave every input equal counts.
  return checked_mul(per_input.size(), (b.leaves.has_value() ? 1 : 0) + b.c1_layers.size());
}

size_t Branches::c2_blind_count() const {
  if (per_input.empty()) return 0;
  return checked_mul(per_input.size(), per_input.front().branches.c2_layers.size());
}

std::variant<BranchesWithBlinds, FcmpError> Branches::blind(SecretVec<OutputBlinds> output_blinds,
                                                            SecretVec<BranchBlind<SelenePoint>> c1_branch_blinds,
                                                            SecretVec<BranchBlind<HeliosPoint>> c2_branch_blinds) && {
  // All three counts are checked before any input is processed.
  if (output_blinds.size() != per_input.size() || c1_branch_blinds.size() != c1_blind_count() ||
      c2_branch_blinds.size() != c2_blind_count()) {
    return FcmpError::incorrect_blind_count();
  }

  BranchesWithBlinds result;
  result.per_input.reserve(per_input.size());
  for (size_t k = 0; k < per_input.size(); ++k) {
    const Output& output = per_input[k].output;
    const OutputBlinds& blinds = output_blinds[k];
    // The four points in the order O~, I~, R, C~, which is also the order in which their
    // coordinates form the Input below.
    EdwardsPoint points[4] = {
        output.o - blinds.o.scalar_mul_and_divisor.product,
        output.i - blinds.i.scalar_mul_and_divisor_u.product,
        blinds.i_blind_blind.scalar_mul_and_divisor.product - blinds.i.scalar_mul_and_divisor_v.product,
        output.c - blinds.c.scalar_mul_and_divisor.product,
    };
    std::optional<AffinePoint<FieldElement>> xy[4];
    for (size_t j = 0; j < 4; ++j) {
      xy[j] = tuple_coordinates(points[j]);
      // An identity point has no Wei25519 coordinates, so the whole call fails with
      // PointIsIdentity.
      if (!xy[j]) return FcmpError::point_is_identity();
    }
    // The Edwards points are derived from secret blinds and are zeroed once their coordinates have
    // been taken.
    for (EdwardsPoint& point : points) point.zeroize();
    result.per_input.emplace_back(std::move(output_blinds[k]), std::move(per_input[k].branches), output,
                                  Input{*xy[0], *xy[1], *xy[2], *xy[3]});
  }
  // The root and both blind lists are moved over unchanged, and the blinds keep the caller's
  // order.
  result.root = std::move(root);
  result.c1_branch_blinds = std::move(c1_branch_blinds);
  result.c2_branch_blinds = std::move(c2_branch_blinds);
  return result;
}

namespace {

// The branch padded with zeros to `width` values (a longer one is left as it
// is) on the tape; the verifier gives no branch.
template <typename F>
Vec<Variable> append_padded(VectorCommitmentTape<F>& tape, size_t width, const SecretVec<F>* branch) {
  if (!branch) return tape.append_branch(width, std::nullopt);
  SecretVec<F> padded(*branch);
  if (padded.size() < width) padded.resize(width, F::ZERO);
  return tape.append_branch(width, std::span<const F>(padded));
}

Vec<Variable> append_leaves(VectorCommitmentTape<FieldElement>& tape, const SecretVec<Output>* leaves) {
  if (!leaves) return tape.append_branch(layers::kLeafBranchWidth, std::nullopt);
  const SecretVec<FieldElement> values = flatten_leaves(*leaves);
  return tape.append_branch(layers::kLeafBranchWidth, std::span<const FieldElement>(values));
}

// Entry k of a prover's list, or nothing for the verifier; a list shorter
// than the geometry is fatal.
template <typename T>
const T* entry(const SecretVec<T>* list, size_t k) {
  if (!list) return nullptr;
  if (k >= list->size()) panic_index_out_of_bounds(list->size(), k);
  return &(*list)[k];
}

}  // namespace

BranchVariables lay_branches(VectorCommitmentTape<FieldElement>& selene_tape,
                             VectorCommitmentTape<HelioseleneField>& helios_tape, size_t n, size_t n_layers,
                             const BranchesWithBlinds* values) {
  // A prover's input count must equal n, so prover and verifier lay the same number of branches.
  if (values && values->per_input.size() != n) panic_assert_eq(values->per_input.size(), n);
  const size_t selene_per_input = layers::selene_branches_per_input(n_layers);
  const size_t helios_per_input = layers::helios_branches_per_input(n_layers);
  BranchVariables out;
  out.selene.reserve(checked_mul(n, selene_per_input));
  out.helios.reserve(checked_mul(n, helios_per_input));
  // With n_layers == 1 the leaf chunk is the root branch, so no input has branches below it and
  // the loop is skipped.
  for (size_t k = 0; n_layers >= 2 && k < n; ++k) {
    const BranchesWithoutRootBranch* own = values ? &values->per_input[k].branches : nullptr;
    if (own) {
      if (!own->leaves) panic("leaf branch missing below the root");
      // The leaf branch counts as one Selene branch, hence the + 1.
      if (own->c1_layers.size() + 1 != selene_per_input) panic_assert_eq(own->c1_layers.size() + 1, selene_per_input);
      if (own->c2_layers.size() != helios_per_input) panic_assert_eq(own->c2_layers.size(), helios_per_input);
    }
    out.selene.push_back(append_leaves(selene_tape, own ? &*own->leaves : nullptr));
    // Layers strictly between the leaf chunk (layer 0) and the root (layer n_layers - 1) are laid
    // per input. The list index is layer / 2 on Helios and layer / 2 - 1 on Selene, so a Helios
    // layer 3 takes c2 entry 1 and a Selene layer 4 takes c1 entry 1.
    for (size_t layer = 1; layer + 1 < n_layers; ++layer) {
      if (layers::on_helios(layer)) {
        out.helios.push_back(append_padded(helios_tape, layers::kHeliosBranchWidth,
                                           entry(own ? &own->c2_layers : nullptr, layer / 2)));
      } else {
        out.selene.push_back(append_padded(selene_tape, layers::kSeleneBranchWidth,
                                           entry(own ? &own->c1_layers : nullptr, layer / 2 - 1)));
      }
    }
  }

  // The root branch is laid once, after every input's branches, on the tape of its layer's curve;
  // a prover's root tag must agree with that geometry.
  const RootBranch* root = values ? &values->root : nullptr;
  if (n_layers == 1) {
    if (root && root->tag != RootBranch::Tag::Leaves) panic("root branch is not the leaf chunk");
    out.root = append_leaves(selene_tape, root ? &root->leaves : nullptr);
  } else if (layers::root_on_selene(n_layers)) {
    if (root && root->tag != RootBranch::Tag::C1) panic("root branch is not a Selene branch");
    out.root = append_padded(selene_tape, layers::kSeleneBranchWidth, root ? &root->c1 : nullptr);
  } else {
    if (root && root->tag != RootBranch::Tag::C2) panic("root branch is not a Helios branch");
    out.root = append_padded(helios_tape, layers::kHeliosBranchWidth, root ? &root->c2 : nullptr);
  }
  return out;
}

Wiped<AffinePair<FieldElement>> output_xy(const EdwardsPoint& point) {
  CtOption<AffinePoint<FieldElement>> xy = DivisorCurveAdapter<EdwardsPoint>::to_xy(point);
  // Leaves are stored as coordinates, so an identity output cannot be encoded and aborts.
  if (!declassify(xy.is_some)) panic("output point is the identity");
  Wiped<AffinePair<FieldElement>> out(AffinePair<FieldElement>{xy.value.x, xy.value.y});
  // The CtOption still holds the secret coordinates, so it is wiped once they have been copied
  // into the Wiped result.
  wipe_value(xy);
  return out;
}

SecretVec<FieldElement> flatten_leaves(const SecretVec<Output>& leaves) {
  constexpr size_t kLeafValues = layers::kLeafBranchWidth;
  SecretVec<FieldElement> values;
  values.reserve(std::max(kLeafValues, checked_mul(leaves.size(), 6)));
  for (const Output& output : leaves) {
    for (const EdwardsPoint* point : {&output.o, &output.i, &output.c}) {
      const Wiped<AffinePair<FieldElement>> xy = output_xy(*point);
      values.push_back(xy.value.x);
      values.push_back(xy.value.y);
    }
  }
  if (values.size() < kLeafValues) values.resize(kLeafValues, FieldElement::ZERO);
  return values;
}

}  // namespace fcmp
