// Multi-scalar multiplication: the sum scalar_1*P_1 + ... + scalar_n*P_n of a
// list of (scalar, point) pairs, in constant and in variable time, over any
// prime-order group. The algorithm and window are chosen from the pair count
// alone, identically in both forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "multiexp/pair.h"
#include "multiexp/pippenger.h"
#include "multiexp/straus.h"

namespace fcmp {

enum class MultiexpAlgorithm : uint8_t { Straus, Pippenger };

struct MultiexpPlan {
  MultiexpAlgorithm algorithm;
  uint8_t window;
};

// The algorithm and window width for n >= 2 pairs. Straus' tables win while
// they are few; past that Pippenger's buckets amortise better, with wider
// windows as the pair count grows.
constexpr MultiexpPlan multiexp_plan(size_t n) {
  if (n < 10) return {MultiexpAlgorithm::Straus, 3};
  if (n < 20) return {MultiexpAlgorithm::Straus, 4};
  if (n < 50) return {MultiexpAlgorithm::Straus, 5};
  if (n < 100) return {MultiexpAlgorithm::Pippenger, 4};
  if (n < 125) return {MultiexpAlgorithm::Pippenger, 5};
  if (n < 275) return {MultiexpAlgorithm::Pippenger, 6};
  if (n < 400) return {MultiexpAlgorithm::Pippenger, 7};
  return {MultiexpAlgorithm::Pippenger, 8};
}

// Sum of scalar_i * point_i; the identity for no pairs. The sequence of
// operations and memory accesses depends on the number of pairs only, so the
// scalars may be secret. The pairs are not modified.
template <Group G>
G multiexp(std::span<const MultiexpPair<G>> pairs) {
  if (pairs.empty()) return G::identity();
  if (pairs.size() == 1) return pairs[0].second * pairs[0].first;
  const MultiexpPlan plan = multiexp_plan(pairs.size());
  if (plan.algorithm == MultiexpAlgorithm::Straus) return straus<G>(pairs, plan.window);
  return pippenger<G>(pairs, plan.window);
}

// The same sum in variable time; for public scalars only.
template <Group G>
G multiexp_vartime(std::span<const MultiexpPair<G>> pairs) {
  if (pairs.empty()) return G::identity();
  if (pairs.size() == 1) return pairs[0].second * pairs[0].first;
  const MultiexpPlan plan = multiexp_plan(pairs.size());
  if (plan.algorithm == MultiexpAlgorithm::Straus) return straus_vartime<G>(pairs, plan.window);
  return pippenger_vartime<G>(pairs, plan.window);
}

}  // namespace fcmp
