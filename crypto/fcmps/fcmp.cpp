#include "crypto/fcmps/fcmp.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

#include "crypto/fcmps/curves.h"
#include "crypto/fcmps/fcmp_params.h"

namespace fcmp {
namespace {

// Size arithmetic that remembers whether any step overflowed.
class SizeMath {
 public:
  size_t mul(size_t a, size_t b) {
    size_t r;
    ok_ &= !__builtin_mul_overflow(a, b, &r);
    return r;
  }
  size_t add(size_t a, size_t b) {
    size_t r;
    ok_ &= !__builtin_add_overflow(a, b, &r);
    return r;
  }
  static size_t div_ceil(size_t a, size_t b) { return a / b + (a % b != 0 ? 1 : 0); }
  // The smallest power of two >= a (1 for 0); absent when size_t has none.
  size_t next_power_of_two(size_t a) {
    if (a > (std::numeric_limits<size_t>::max() >> 1) + 1) {
      ok_ = false;
      return 0;
    }
    return std::bit_ceil(a);
  }
  template <typename T>
  std::optional<T> result(const T& value) const {
    return ok_ ? std::optional<T>(value) : std::nullopt;
  }

 private:
  bool ok_ = true;
};

// The context hash commits to n in four bytes.
bool count_fits_context(size_t n_inputs) {
  return static_cast<uint64_t>(n_inputs) <= std::numeric_limits<uint32_t>::max();
}

}  // namespace

std::optional<IpaRows> Fcmp::ipa_rows(size_t n_inputs, size_t n_layers) {
  if (!count_fits_context(n_inputs)) return std::nullopt;
  const size_t k = layers::helios_branches_per_input(n_layers);
  const size_t h = layers::selene_branches_per_input(n_layers);
  SizeMath m;
  const size_t rows1 = m.mul(n_inputs, m.add(97, m.mul(52, k)));
  const size_t rows2 = m.mul(n_inputs, std::max<size_t>(m.mul(32, h), 1));
  const size_t c1 = std::max<size_t>(m.next_power_of_two(rows1), 256);
  const size_t c2 = std::max<size_t>(m.next_power_of_two(rows2), 128);
  return m.result(IpaRows{c1, c2});
}

std::optional<IpaRows> Fcmp::ipa_rows_within(size_t n_inputs, size_t n_layers, IpaRows capacity) {
  const std::optional<IpaRows> rows = ipa_rows(n_inputs, n_layers);
  if (!rows || rows->c1 > capacity.c1 || rows->c2 > capacity.c2) return std::nullopt;
  return rows;
}

std::optional<IpaRows> Fcmp::ipa_rows_within(size_t n_inputs, size_t n_layers, const FcmpParams& params) {
  return ipa_rows_within(n_inputs, n_layers,
                         {params.selene_generators().g_bold().size(), params.helios_generators().g_bold().size()});
}

std::optional<size_t> Fcmp::proof_size(size_t n_inputs, size_t n_layers) {
  if (n_layers == 0) return std::nullopt;
  const std::optional<IpaRows> rows = ipa_rows(n_inputs, n_layers);
  if (!rows) return std::nullopt;
  const size_t r1 = static_cast<size_t>(std::countr_zero(rows->c1));
  const size_t r2 = static_cast<size_t>(std::countr_zero(rows->c2));
  const size_t h = layers::selene_branches_per_input(n_layers);
  const size_t k = layers::helios_branches_per_input(n_layers);
  const size_t odd = n_layers % 2;

  SizeMath m;
  // Branch commitments: each input's own branches, plus the root branch on
  // the root's curve.
  const size_t x1 = m.add(m.mul(n_inputs, h), odd);
  const size_t x2 = m.add(m.mul(n_inputs, k), 1 - odd);
  // Tape chunks of 128 values: 18 per input for the first layer and 4 per
  // claimed point on Selene; 4 per claimed point on Helios.
  const size_t y1 = m.add(m.mul(18, n_inputs), m.mul(4, m.mul(n_inputs, k)));
  const size_t a1 = m.add(x1, SizeMath::div_ceil(m.mul(128, y1), rows->c1));
  const size_t a2 = m.add(x2, SizeMath::div_ceil(m.mul(m.mul(4, m.mul(n_inputs, h)), 128), rows->c2));
  // Per curve: A commitments and a proof of 13 + 3·A + 2·r elements.
  size_t elements = m.add(16, m.mul(2, r1));
  elements = m.add(elements, m.mul(2, r2));
  elements = m.add(elements, m.add(m.mul(4, a1), 5));
  elements = m.add(elements, m.add(m.mul(4, a2), 5));
  const size_t size = m.add(m.mul(32, elements), kTrailerSize);
  return m.result(size);
}

std::variant<Fcmp, ReadError> Fcmp::read(ByteReader& reader, size_t n_inputs, size_t n_layers) {
  const std::optional<size_t> size = proof_size(n_inputs, n_layers);
  // Sized and checked against the bytes at hand before anything is
  // allocated, so no count can make the read ask for more memory than the
  // caller gave bytes.
  const bool fits = size && *size <= reader.remaining;
  if (!fits) {
    reader.data += reader.remaining;
    reader.remaining = 0;
    return size ? kUnexpectedEof : kNoProofSize;
  }
  const size_t body = *size - kTrailerSize;
  Fcmp fcmp;
  fcmp.proof.assign(reader.data, reader.data + body);
  std::memcpy(fcmp.root_blind_pok.data(), reader.data + body, kTrailerSize);
  reader.data += *size;
  reader.remaining -= *size;
  return fcmp;
}

}  // namespace fcmp
