// The generator sets of the membership proof's two curves: g and h fixed,
// g_bold and h_bold read from precomputed tables that the build writes and
// embeds in the library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "crypto/generalized-bulletproofs/generators.h"
#include "crypto/helioselene/helios.h"
#include "crypto/helioselene/selene.h"
#include "input-proofs/generator_points.h"

namespace fcmp {

// Entries per list: g_bold and h_bold hold this many points each.
inline constexpr size_t kHeliosGeneratorsLength = size_t{1} << 15;
inline constexpr size_t kSeleneGeneratorsLength = size_t{1} << 16;

// One table entry: affine x then y, 32 bytes little-endian each.
inline constexpr size_t kGeneratorEntryBytes = 64;

// The embedded tables as the build wrote them: g_bold's entries, then
// h_bold's.
std::span<const uint8_t> helios_generators_table();
std::span<const uint8_t> selene_generators_table();

// The sets, built on first use from the embedded tables (concurrent first
// callers wait for the one construction) and shared read-only afterwards.
// Forcing one does not force the other.
const Generators<HeliosPoint>& HELIOS_FCMP_GENERATORS();
const Generators<SelenePoint>& SELENE_FCMP_GENERATORS();

// The set of g, h and a table of the build's format: n entries of g_bold,
// then n of h_bold, n = table.size() / 128. Every coordinate must be below
// the field's modulus ("build script x wasn't reduced", "... y ...") and
// every pair on the curve ("generator from build script wasn't on-curve");
// an error of Generators::new_ is fatal under its name. The points keep
// Z = 1, so encoding them needs no inversion.
template <typename Point>
Generators<Point> generators_from_table(const AffineBytes& g, const AffineBytes& h, std::span<const uint8_t> table);

extern template Generators<HeliosPoint> generators_from_table(const AffineBytes&, const AffineBytes&,
                                                              std::span<const uint8_t>);
extern template Generators<SelenePoint> generators_from_table(const AffineBytes&, const AffineBytes&,
                                                              std::span<const uint8_t>);

}  // namespace fcmp
