// Straus' simultaneous multiplication: one table of small multiples per
// point, shared doublings across all pairs. Best for few pairs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "multiexp/pair.h"
#include "multiexp/prep_bits.h"
#include "platform/fatal.h"
#include "platform/memory.h"

namespace fcmp {

// The tables of multiples 0*P .. (2^w - 1)*P of every point of pairs, in
// pair order, stored one after the other (table i starts at i * 2^w).
// Storage is wiped when released.
template <Group G>
SecretVec<G> prep_tables(std::span<const MultiexpPair<G>> pairs, uint8_t w) {
  check(w >= kMinWindow && w <= kMaxWindow, "window width out of range");
  const size_t entries = size_t{1} << w;
  SecretVec<G> tables;
  tables.reserve(checked_mul(pairs.size(), entries));
  for (const auto& pair : pairs) {
    G acc = G::identity();
    tables.push_back(acc);
    for (size_t j = 1; j < entries; ++j) {
      acc += pair.second;
      tables.push_back(acc);
    }
  }
  return tables;
}

// Sum of scalar_i * point_i over at least two pairs. Operations and memory
// accesses depend only on the pair count and w: every table entry is scanned
// for every digit, and every pair adds a point at every position.
template <Group G>
G straus(std::span<const MultiexpPair<G>> pairs, uint8_t w) {
  check(pairs.size() >= 2, "straus needs at least two pairs");
  const ScalarDigits digits = prep_bits<G>(pairs, w);
  SecretVec<G> tables = prep_tables<G>(pairs, w);
  const size_t entries = size_t{1} << w;
  const size_t positions = digits.per_scalar();

  G res = G::identity();
  G sel = G::identity();
  for (size_t b = positions; b-- > 0;) {
    if (b != positions - 1) {
      for (uint8_t k = 0; k < w; ++k) res = res.double_();
    }
    for (size_t i = 0; i < pairs.size(); ++i) {
      const uint8_t d = digits.get(i, b);
      const G* table = &tables[i * entries];
      sel = G::identity();
      for (size_t t = 0; t < entries; ++t) sel = G::conditional_select(sel, table[t], digit_equals(d, t));
      res += sel;
    }
  }
  wipe_point(sel);
  for (G& entry : tables) wipe_point(entry);
  return res;
}

// The same sum in variable time: zero digits are skipped, tables indexed
// directly, and doubling starts only once a point has been added.
template <Group G>
G straus_vartime(std::span<const MultiexpPair<G>> pairs, uint8_t w) {
  check(pairs.size() >= 2, "straus needs at least two pairs");
  const ScalarDigits digits = prep_bits<G>(pairs, w);
  const SecretVec<G> tables = prep_tables<G>(pairs, w);
  const size_t entries = size_t{1} << w;
  const size_t positions = digits.per_scalar();

  G res = G::identity();
  bool started = false;
  for (size_t b = positions; b-- > 0;) {
    if (started && b != positions - 1) {
      for (uint8_t k = 0; k < w; ++k) res = res.double_();
    }
    for (size_t i = 0; i < pairs.size(); ++i) {
      const uint8_t d = digits.get(i, b);
      if (d == 0) continue;
      const G& entry = tables[i * entries + d];
      if (started) {
        res += entry;
      } else {
        res = entry;
        started = true;
      }
    }
  }
  return res;
}

}  // namespace fcmp
