// Lists of public points that the inner-product prover halves and folds
// round by round: its working copies of the g_bold and (weighted) h_bold
// generators.
#pragma once

#include <cstddef>
#include <span>
#include <utility>

#include "crypto/ed25519/group.h"
#include "platform/fatal.h"
#include "platform/memory.h"

namespace fcmp {

template <Group G>
class PointVector {
 public:
  PointVector() = default;
  // Takes over the given points.
  explicit PointVector(Vec<G> points) : points_(std::move(points)) {}

  size_t size() const { return points_.size(); }

  // Point i; an index not below size() is fatal.
  const G& operator[](size_t i) const {
    if (i >= points_.size()) panic_index_out_of_bounds(points_.size(), i);
    return points_[i];
  }
  G& operator[](size_t i) {
    if (i >= points_.size()) panic_index_out_of_bounds(points_.size(), i);
    return points_[i];
  }

  std::span<const G> points() const { return points_; }

  // Splits at half the length (rounded down): the first half keeps this
  // list's storage, the second half moves into a new list in order.
  std::pair<PointVector, PointVector> split_half() && {
    const size_t at = points_.size() / 2;
    Vec<G> rest(points_.begin() + static_cast<std::ptrdiff_t>(at), points_.end());
    points_.erase(points_.begin() + static_cast<std::ptrdiff_t>(at), points_.end());
    return {PointVector(std::move(points_)), PointVector(std::move(rest))};
  }

 private:
  Vec<G> points_;
};

}  // namespace fcmp
