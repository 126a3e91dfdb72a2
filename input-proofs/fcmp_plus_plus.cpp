/*
 * Computes an FCMP++ proof's byte size with checked arithmetic.
 */
#include "input-proofs/fcmp_plus_plus.h"

#include "crypto/fcmps/fcmp.h"

namespace fcmp {

static_assert(FcmpPlusPlus::kInputRecordSize == 480);

std::optional<size_t> FcmpPlusPlus::proof_size(size_t n_inputs, size_t n_layers) {
  size_t records;
  // Overflow gives no size instead of wrapping. For example, 2 inputs give 960 record bytes before
  // the membership size is added.
  if (__builtin_mul_overflow(n_inputs, kInputRecordSize, &records)) return std::nullopt;
  const std::optional<size_t> membership = Fcmp::proof_size(n_inputs, n_layers);
  if (!membership) return std::nullopt;
  size_t total;
  if (__builtin_add_overflow(records, *membership, &total)) return std::nullopt;
  return total;
}

}  // namespace fcmp
