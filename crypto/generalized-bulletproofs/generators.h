// The fixed generator set of one curve under which its arithmetic-circuit
// proofs are made, the power-of-two views of it that single proofs use, and
// the accumulator in which verifiers queue their weighted equations for one
// closing multi-exponentiation.
//
// Generator sets and accumulators hold public data only: everything here
// runs in variable time.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <variant>

#include "crypto/ed25519/ff.h"
#include "crypto/ed25519/group.h"
#include "multiexp/multiexp_curves.h"
#include "platform/fatal.h"
#include "platform/memory.h"

namespace fcmp {

// Why Generators::new_ refused its input, in the order the checks run.
enum class GeneratorsError : uint8_t {
  GBoldEmpty,
  DifferingGhBoldLengths,
  NotPowerOfTwo,
  IdentityPoint,
  DuplicatedGenerator,
};

// The variant's name, which is also its text form.
constexpr std::string_view name(GeneratorsError error) {
  switch (error) {
    case GeneratorsError::GBoldEmpty: return "GBoldEmpty";
    case GeneratorsError::DifferingGhBoldLengths: return "DifferingGhBoldLengths";
    case GeneratorsError::NotPowerOfTwo: return "NotPowerOfTwo";
    case GeneratorsError::IdentityPoint: return "IdentityPoint";
    case GeneratorsError::DuplicatedGenerator: return "DuplicatedGenerator";
  }
  return "";
}

// The weights of every equation queued for one generator set. Each user
// multiplies its terms by its own random weight before adding them; the
// accumulator draws nothing.
//
// A missing weight counts as zero: a user needing entry i of a list first
// extends it with zeros, and only ever adds to or subtracts from entries, so
// independent equations sum. Only the prefix that a list shares with its
// generator list takes part in the check; weights beyond it are dropped.
template <Group G>
struct GbpBatchVerifier {
  using Scalar = typename G::Scalar;

  Vec<Scalar> g_bold;                 // weight of g_bold[i]
  Vec<Scalar> h_bold;                 // weight of h_bold[i]
  Vec<Scalar> h_sum;                  // weight of h_sum[k]
  Vec<MultiexpPair<G>> additional;    // extra scalar * point terms, in order added
  Scalar g = Scalar::ZERO;            // weight of g
  Scalar h = Scalar::ZERO;            // weight of h

  // Room for this many additional pairs is reserved up front: a membership
  // proof's terms fit without regrowing.
  static constexpr size_t kReservedAdditional = 128;

  GbpBatchVerifier() { additional.reserve(kReservedAdditional); }

  // An empty accumulator: zero weights, empty lists.
  static GbpBatchVerifier new_() { return GbpBatchVerifier(); }
};

// A view of the first p entries of a set's g_bold and h_bold lists together
// with its g and h, for one proof over at most p rows; p is a power of two.
// Borrows from the Generators it came from and is valid while that lives.
template <Group G>
class ProofGenerators {
 public:
  ProofGenerators(const G& g, const G& h, std::span<const G> g_bold, std::span<const G> h_bold)
      : g_(&g), h_(&h), g_bold_(g_bold), h_bold_(h_bold) {}

  const G& g() const { return *g_; }
  const G& h() const { return *h_; }

  // The i-th generator; i at or beyond len() is fatal.
  const G& g_bold(size_t i) const {
    if (i >= g_bold_.size()) panic_index_out_of_bounds(g_bold_.size(), i);
    return g_bold_[i];
  }
  const G& h_bold(size_t i) const {
    if (i >= h_bold_.size()) panic_index_out_of_bounds(h_bold_.size(), i);
    return h_bold_[i];
  }

  // p, the number of g_bold (and h_bold) generators in the view.
  size_t len() const { return g_bold_.size(); }

 private:
  const G* g_;
  const G* h_;
  std::span<const G> g_bold_;
  std::span<const G> h_bold_;
};

template <Group G>
class Generators;

template <Group G>
using GeneratorsResult = std::variant<Generators<G>, GeneratorsError>;

// One curve's generator set: g, h and two lists g_bold, h_bold of n points,
// n a power of two, with h_sum[k] = h_bold[0] + ... + h_bold[2^k - 1] for
// k = 0 .. log2 n. No generator is the identity and the encodings of all
// 2n + 2 generators are pairwise distinct. Immutable once built.
template <Group G>
class Generators {
 public:
  // Checks the input and builds the set, or names the first failed check:
  // an empty g_bold, lengths that differ, a length that is not a power of
  // two, then g, h, each g_bold and each h_bold entry in turn, where the
  // identity or an encoding seen before fails.
  static GeneratorsResult<G> new_(const G& g, const G& h, Vec<G> g_bold, Vec<G> h_bold);

  const G& g() const { return g_; }
  const G& h() const { return h_; }
  std::span<const G> g_bold() const { return g_bold_; }
  std::span<const G> h_bold() const { return h_bold_; }
  std::span<const G> h_sum() const { return h_sum_; }

  // The view for a proof over `rows` rows: the first p generators of each
  // list, p the smallest power of two at least rows (so 0 and 1 rows both
  // give the one-generator view). Nothing when rows exceeds 2^31 or p
  // exceeds the set's length.
  std::optional<ProofGenerators<G>> reduce(size_t rows) const;

  // Consumes the accumulator and decides every equation queued in it: true
  // exactly when the weighted sum of all generators and additional terms is
  // the identity. The accumulator must belong to this set (these points, or
  // a copy of them). An empty accumulator verifies.
  bool verify(GbpBatchVerifier<G>&& batch) const;

 private:
  Generators(const G& g, const G& h, Vec<G> g_bold, Vec<G> h_bold, Vec<G> h_sum)
      : g_bold_(std::move(g_bold)), h_bold_(std::move(h_bold)), h_sum_(std::move(h_sum)), g_(g), h_(h) {}

  Vec<G> g_bold_;
  Vec<G> h_bold_;
  Vec<G> h_sum_;
  G g_;
  G h_;
};

namespace generators_detail {

// The encodings met so far, for the duplicate check: open addressing over
// a power-of-two table at most two thirds full, so a set of 2^17 generators
// costs no allocation per encoding. Point encodings are effectively uniform
// (and public), so their first word is a fine hash.
class ReprSet {
 public:
  // Room for `capacity` encodings; one more is fatal.
  explicit ReprSet(size_t capacity)
      : slots_(std::bit_ceil(checked_add(capacity, capacity / 2 + 1))), used_(slots_.size(), 0), capacity_(capacity) {}

  // Adds r; false when it was already present.
  bool insert(const Repr& r) {
    const size_t mask = slots_.size() - 1;
    uint64_t word;
    std::memcpy(&word, r.data(), sizeof(word));
    size_t i = static_cast<size_t>(word ^ (word >> 32)) & mask;
    while (used_[i] != 0) {
      if (slots_[i] == r) return false;
      i = (i + 1) & mask;
    }
    if (count_ == capacity_) panic("generator set exceeds its duplicate-check capacity");
    ++count_;
    slots_[i] = r;
    used_[i] = 1;
    return true;
  }

 private:
  Vec<Repr> slots_;
  Vec<uint8_t> used_;
  size_t capacity_;
  size_t count_ = 0;
};

// Adds a non-identity generator's encoding to the set; the first failure
// in check order, if any.
template <Group G>
std::optional<GeneratorsError> admit(ReprSet& seen, const G& point) {
  if (point.is_identity().unwrap_u8() == 1) return GeneratorsError::IdentityPoint;
  if (!seen.insert(point.to_bytes_vartime())) return GeneratorsError::DuplicatedGenerator;
  return std::nullopt;
}

}  // namespace generators_detail

template <Group G>
GeneratorsResult<G> Generators<G>::new_(const G& g, const G& h, Vec<G> g_bold, Vec<G> h_bold) {
  using generators_detail::admit;
  if (g_bold.empty()) return GeneratorsError::GBoldEmpty;
  if (g_bold.size() != h_bold.size()) return GeneratorsError::DifferingGhBoldLengths;
  const size_t n = g_bold.size();
  if (!std::has_single_bit(n)) return GeneratorsError::NotPowerOfTwo;

  generators_detail::ReprSet seen(checked_add(checked_mul(n, 2), 2));
  if (g.is_identity().unwrap_u8() == 1) return GeneratorsError::IdentityPoint;
  if (!seen.insert(g.to_bytes_vartime())) panic("g was prior present in empty set");
  if (auto e = admit(seen, h)) return *e;
  for (const G& point : g_bold) {
    if (auto e = admit(seen, point)) return *e;
  }
  for (const G& point : h_bold) {
    if (auto e = admit(seen, point)) return *e;
  }

  Vec<G> h_sum;
  h_sum.reserve(static_cast<size_t>(std::countr_zero(n)) + 1);
  G running = G::identity();
  size_t next_power = 1;
  for (size_t i = 1; i <= n; ++i) {
    running += h_bold[i - 1];
    if (i == next_power) {
      h_sum.push_back(running);
      next_power <<= 1;
    }
  }
  return Generators(g, h, std::move(g_bold), std::move(h_bold), std::move(h_sum));
}

template <Group G>
std::optional<ProofGenerators<G>> Generators<G>::reduce(size_t rows) const {
  // 2^31 is the largest power of two a 32-bit count holds.
  constexpr uint64_t kMaxRows = uint64_t{1} << 31;
  if (static_cast<uint64_t>(rows) > kMaxRows) return std::nullopt;
  const size_t p = std::bit_ceil(rows == 0 ? size_t{1} : rows);
  if (p > g_bold_.size()) return std::nullopt;
  return ProofGenerators<G>(g_, h_, std::span<const G>(g_bold_).first(p),
                            std::span<const G>(h_bold_).first(p));
}

template <Group G>
bool Generators<G>::verify(GbpBatchVerifier<G>&& batch) const {
  // Taken over here so its storage goes when the check is done.
  const GbpBatchVerifier<G> owned = std::move(batch);
  const size_t g_count = std::min(owned.g_bold.size(), g_bold_.size());
  const size_t h_count = std::min(owned.h_bold.size(), h_bold_.size());
  const size_t sum_count = std::min(owned.h_sum.size(), h_sum_.size());

  // Sizes beyond what an allocation may span are fatal up front.
  size_t total = 2;
  const size_t parts[] = {g_count, h_count, sum_count, owned.additional.size()};
  for (size_t part : parts) {
    if (part > SIZE_MAX - total) panic("capacity overflow");
    total += part;
  }
  if (total > static_cast<size_t>(PTRDIFF_MAX) / sizeof(MultiexpPair<G>)) panic("capacity overflow");

  Vec<MultiexpPair<G>> pairs;
  pairs.reserve(total);
  pairs.emplace_back(owned.g, g_);
  pairs.emplace_back(owned.h, h_);
  for (size_t i = 0; i < g_count; ++i) pairs.emplace_back(owned.g_bold[i], g_bold_[i]);
  for (size_t i = 0; i < h_count; ++i) pairs.emplace_back(owned.h_bold[i], h_bold_[i]);
  for (size_t k = 0; k < sum_count; ++k) pairs.emplace_back(owned.h_sum[k], h_sum_[k]);
  pairs.insert(pairs.end(), owned.additional.begin(), owned.additional.end());

  return multiexp_vartime<G>(pairs).is_identity().unwrap_u8() == 1;
}

extern template class Generators<HeliosPoint>;
extern template class Generators<SelenePoint>;

}  // namespace fcmp
