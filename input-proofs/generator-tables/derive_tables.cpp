#include "input-proofs/generator-tables/derive_tables.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>

#include "crypto/ed25519/ff.h"
#include "crypto/helioselene/helios.h"
#include "crypto/helioselene/selene.h"
#include "input-proofs/fcmp_generators.h"
#include "input-proofs/generator_points.h"
#include "input-proofs/generators/hash_init.h"
#include "input-proofs/generators/keccak256.h"
#include "platform/fatal.h"

namespace fcmp::generator_tables {
namespace {

struct CurveSpec {
  std::string_view name;  // as it appears in the labels
  size_t length;          // entries per array
  const AffineBytes& g;
  const AffineBytes& h;
  const AffineBytes& g_bold_0;
  const AffineBytes& h_bold_0;
};

struct ReprHash {
  size_t operator()(const Repr& r) const {
    size_t acc;
    std::memcpy(&acc, r.data(), sizeof(acc));
    return acc;
  }
};

// The encoding of a fixed point, which must lie on the curve.
template <typename Point>
Repr encoding_of(const AffineBytes& point) {
  using Base = typename Point::Base;
  const CtOption<Base> x = Base::from_repr(point.x);
  const CtOption<Base> y = Base::from_repr(point.y);
  check(x.is_some.unwrap_u8() == 1 && y.is_some.unwrap_u8() == 1, "fixed generator wasn't reduced");
  const CtOption<Point> p = Point::from_xy(x.value, y.value);
  check(p.is_some.unwrap_u8() == 1, "fixed generator wasn't on-curve");
  return p.value.to_bytes();
}

// Keccak-256("Varnok <curve> <array>" || i as 4 bytes little-endian), the
// first candidate of entry i.
Repr first_candidate(std::string_view curve, std::string_view array, uint32_t i) {
  std::string message = "Varnok ";
  message.append(curve).append(" ").append(array);
  for (int k = 0; k < 4; ++k) message.push_back(static_cast<char>((i >> (8 * k)) & 0xff));
  return keccak256({reinterpret_cast<const uint8_t*>(message.data()), message.size()});
}

// Hashes `candidate` on until it is a point encoding as the
// hash-initialisation points accept one, and returns that point (Z = 1).
template <typename Point>
Point next_accepted(Repr& candidate) {
  for (;;) {
    const CtOption<Point> point = hash_init_candidate<Point>(candidate);
    if (point.is_some.unwrap_u8() == 1) return point.value;
    candidate = keccak256(candidate);
  }
}

// Runs body(k) for every k in [0, count) on `threads` threads.
template <typename Body>
void parallel_for(size_t count, unsigned threads, const Body& body) {
  constexpr size_t kBlock = 256;
  std::atomic<size_t> next{0};
  const auto worker = [&] {
    for (;;) {
      const size_t start = next.fetch_add(kBlock);
      if (start >= count) return;
      const size_t stop = std::min(count, start + kBlock);
      for (size_t k = start; k < stop; ++k) body(k);
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& thread : pool) thread.join();
}

void put_entry(std::vector<uint8_t>& table, size_t slot, const Repr& x, const Repr& y) {
  std::memcpy(table.data() + slot * kGeneratorEntryBytes, x.data(), 32);
  std::memcpy(table.data() + slot * kGeneratorEntryBytes + 32, y.data(), 32);
}

// Slot k of the table is entry k of g_bold for k < n, else entry k - n of
// h_bold. Every entry but the two given first ones is the first candidate
// of its chain that is a point encoding and differs from g, h, the given
// entries and every slot before it.
//
// Whether a candidate is an encoding depends on the candidate alone, so the
// first encoding of every chain is found in parallel; only the rare
// collision with an earlier slot needs the sequential pass, which hashes
// that chain on.
template <typename Point>
std::vector<uint8_t> derive_table(const CurveSpec& curve, unsigned threads) {
  const size_t n = curve.length;
  std::vector<Repr> candidates(2 * n);
  std::vector<Point> points(2 * n);
  const auto is_given = [n](size_t slot) { return slot % n == 0; };

  parallel_for(2 * n, std::max(threads, 1u), [&](size_t slot) {
    if (is_given(slot)) return;
    const std::string_view array = slot < n ? "g_bold" : "h_bold";
    candidates[slot] = first_candidate(curve.name, array, static_cast<uint32_t>(slot % n));
    points[slot] = next_accepted<Point>(candidates[slot]);
  });

  std::unordered_set<Repr, ReprHash> seen;
  seen.reserve(2 * n + 2);
  for (const AffineBytes* fixed : {&curve.g, &curve.h, &curve.g_bold_0, &curve.h_bold_0}) {
    check(seen.insert(encoding_of<Point>(*fixed)).second, "fixed generators aren't distinct");
  }
  std::vector<uint8_t> table(2 * n * kGeneratorEntryBytes);
  for (size_t slot = 0; slot < 2 * n; ++slot) {
    if (is_given(slot)) {
      const AffineBytes& given = slot == 0 ? curve.g_bold_0 : curve.h_bold_0;
      put_entry(table, slot, given.x, given.y);
      continue;
    }
    while (!seen.insert(candidates[slot]).second) {
      candidates[slot] = keccak256(candidates[slot]);
      points[slot] = next_accepted<Point>(candidates[slot]);
    }
    put_entry(table, slot, points[slot].x.to_repr(), points[slot].y.to_repr());
  }
  return table;
}

}  // namespace

std::vector<uint8_t> derive_helios_table(unsigned threads) {
  const CurveSpec spec{"Helios", kHeliosGeneratorsLength, kHeliosG, kHeliosH, kHeliosGBold0, kHeliosHBold0};
  return derive_table<HeliosPoint>(spec, threads);
}

std::vector<uint8_t> derive_selene_table(unsigned threads) {
  const CurveSpec spec{"Selene", kSeleneGeneratorsLength, kSeleneG, kSeleneH, kSeleneGBold0, kSeleneHBold0};
  return derive_table<SelenePoint>(spec, threads);
}

}  // namespace fcmp::generator_tables
