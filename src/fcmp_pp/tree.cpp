// Tree hashing and roots: the hash-initialisation points, growing a chunk
// hash by the children that arrived or changed, and wrapping the top hash
// as a root object.
#include <span>

#include "input-proofs/fcmp_generators.h"
#include "input-proofs/generators/hash_init.h"
#include "multiexp/multiexp_curves.h"
#include "platform/memory.h"
#include "src/fcmp_pp/c_interface.hpp"
#include "src/fcmp_pp/c_objects.hpp"
#include "src/fcmp_pp/tree_root.hpp"

using namespace fcmp;
using namespace fcmp::c_interface;

namespace {

// hash + (new_0 - existing_child)·g_bold[offset] + Σ_{j>=1} new_j·g_bold[offset + j].
// The range is tested before anything is reserved, so a count that no chunk
// can hold is refused instead of ending the process on allocation. The
// children and the tree are public: variable time.
template <typename Point, typename CPoint, typename CScalar>
int hash_grow(const Generators<Point>& generators, const CPoint& existing_hash, size_t offset,
              const CScalar& existing_child, const CScalar* new_children, size_t n, CPoint* out) {
  const std::span<const Point> g_bold = generators.g_bold();
  if (n == 0 || offset >= g_bold.size() || n > g_bold.size() - offset) return -2;
  Vec<MultiexpPair<Point>> pairs;
  pairs.reserve(n);
  pairs.emplace_back(from_c(new_children[0]) - from_c(existing_child), g_bold[offset]);
  for (size_t j = 1; j < n; ++j) pairs.emplace_back(from_c(new_children[j]), g_bold[offset + j]);
  *out = to_c(from_c(existing_hash) + multiexp_vartime<Point>(pairs));
  return 0;
}

int box_root(const TreeRoot& root, fcmp_pp_tree_root** out) {
  if (out == nullptr) return -1;
  *out = new_object<fcmp_pp_tree_root>(root);
  return 0;
}

}  // namespace

extern "C" {

fcmp_pp_helios_point helios_hash_init_point(void) noexcept { return to_c(HELIOS_HASH_INIT()); }

fcmp_pp_selene_point selene_hash_init_point(void) noexcept { return to_c(SELENE_HASH_INIT()); }

int hash_grow_helios(fcmp_pp_helios_point existing_hash, size_t offset, fcmp_pp_helios_scalar existing_child_at_offset,
                     const fcmp_pp_helios_scalar* new_children, size_t num_new_children,
                     fcmp_pp_helios_point* hash_out) noexcept {
  return boundary([&] {
    if (hash_out == nullptr) return -1;
    return hash_grow(HELIOS_FCMP_GENERATORS(), existing_hash, offset, existing_child_at_offset, new_children,
                     num_new_children, hash_out);
  });
}

int hash_grow_selene(fcmp_pp_selene_point existing_hash, size_t offset, fcmp_pp_selene_scalar existing_child_at_offset,
                     const fcmp_pp_selene_scalar* new_children, size_t num_new_children,
                     fcmp_pp_selene_point* hash_out) noexcept {
  return boundary([&] {
    if (hash_out == nullptr) return -1;
    return hash_grow(SELENE_FCMP_GENERATORS(), existing_hash, offset, existing_child_at_offset, new_children,
                     num_new_children, hash_out);
  });
}

int helios_tree_root(fcmp_pp_helios_point point, fcmp_pp_tree_root** tree_root_out) noexcept {
  return boundary([&] { return box_root(TreeRoot::helios(from_c(point)), tree_root_out); });
}

int selene_tree_root(fcmp_pp_selene_point point, fcmp_pp_tree_root** tree_root_out) noexcept {
  return boundary([&] { return box_root(TreeRoot::selene(from_c(point)), tree_root_out); });
}

void destroy_tree_root(fcmp_pp_tree_root* tree_root) noexcept { delete_object(tree_root); }

}  // extern "C"
