/*
 * Stores weighted groups of pairs for batch verification. verify_vartime flattens all groups into
 * one multi-scalar multiplication, and the destructor wipes every stored pair.
 */
#include "multiexp/batch.h"

#include "multiexp/multiexp_curves.h"

namespace fcmp {
namespace {

void wipe_pairs(SecretVec<BatchVerifier::Pair>& pairs) {
  for (BatchVerifier::Pair& pair : pairs) {
    wipe_value(pair.first);
    wipe_point(pair.second);
  }
  pairs.clear();
}

}  // namespace

BatchVerifier::~BatchVerifier() {
  for (SecretVec<Pair>& group : groups_) wipe_pairs(group);
  groups_.clear();
}

bool BatchVerifier::verify_vartime() const {
  size_t total = 0;
  // checked_add guards the running total against overflow before the reservation.
  for (const SecretVec<Pair>& group : groups_) total = checked_add(total, group.size());
  SecretVec<Pair> all;
  all.reserve(total);
  for (const SecretVec<Pair>& group : groups_) all.insert(all.end(), group.begin(), group.end());
  // Summing a flattened copy leaves groups_ untouched, so more groups can be queued and
  // verification repeated.
  const EdwardsPoint sum = multiexp_vartime<EdwardsPoint>(all);
  // The copy holds the same weighted scalars as the groups, so it is wiped as well.
  wipe_pairs(all);
  return sum.is_identity().unwrap_u8() == 1;
}

}  // namespace fcmp
