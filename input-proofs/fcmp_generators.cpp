/*
 * Turns the embedded byte tables and the fixed g and h coordinates into the two curves' generator
 * sets. generators_from_table splits a table into its g_bold and h_bold halves. points_from_array
 * walks each half entry by entry, and point_from_coordinates decodes each 64-byte entry into a
 * point. An unreduced coordinate or an off-curve pair is fatal, and Generators::new_ then checks
 * the set as a whole. Each accessor builds its set once, in a function-local static, and returns a
 * reference to it.
 */
#include "input-proofs/fcmp_generators.h"

#include <cstring>
#include <utility>
#include <variant>

#include "platform/declassify.h"
#include "platform/fatal.h"
#include "platform/once.h"

// The tables as the build embedded them (generator_tables.S).
extern "C" const uint8_t fcmp_helios_generator_table[];
extern "C" const uint8_t fcmp_selene_generator_table[];

namespace fcmp {
namespace {

template <typename Point>
Point point_from_coordinates(const uint8_t* x_bytes, const uint8_t* y_bytes) {
  using Base = typename Point::Base;
  // One buffer serves both coordinates: it holds x until x is decoded, then it is refilled with y.
  Repr repr;
  std::memcpy(repr.data(), x_bytes, repr.size());
  const CtOption<Base> x = Base::from_repr(repr);
  // declassify turns the validity bit into a plain bool for the branch. The table is build output,
  // so a bad entry is fatal rather than an error return.
  if (!declassify(x.is_some)) panic("build script x wasn't reduced");
  std::memcpy(repr.data(), y_bytes, repr.size());
  const CtOption<Base> y = Base::from_repr(repr);
  if (!declassify(y.is_some)) panic("build script y wasn't reduced");
  const CtOption<Point> point = Point::from_xy(x.value, y.value);
  if (!declassify(point.is_some)) panic("generator from build script wasn't on-curve");
  return point.value;
}

template <typename Point>
Point point_from_affine(const AffineBytes& affine) {
  return point_from_coordinates<Point>(affine.x.data(), affine.y.data());
}

template <typename Point>
Vec<Point> points_from_array(const uint8_t* array, size_t n) {
  Vec<Point> points;
  points.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    // Entry i starts at byte i·64, with x at offset 0 and y at offset 32; for example, entry 2
    // spans bytes 128 to 191.
    const uint8_t* entry = array + i * kGeneratorEntryBytes;
    points.push_back(point_from_coordinates<Point>(entry, entry + 32));
  }
  return points;
}

}  // namespace

template <typename Point>
Generators<Point> generators_from_table(const AffineBytes& g, const AffineBytes& h, std::span<const uint8_t> table) {
  // The floor division ignores trailing bytes that do not fill a whole 128-byte pair. For the
  // Helios table, 2·2^15·64 bytes give n = 2^15.
  const size_t n = table.size() / (2 * kGeneratorEntryBytes);
  const Point g_point = point_from_affine<Point>(g);
  const Point h_point = point_from_affine<Point>(h);
  Vec<Point> g_bold = points_from_array<Point>(table.data(), n);
  // h_bold starts right after g_bold's n entries, at byte n·64.
  Vec<Point> h_bold = points_from_array<Point>(table.data() + n * kGeneratorEntryBytes, n);
  GeneratorsResult<Point> set = Generators<Point>::new_(g_point, h_point, std::move(g_bold), std::move(h_bold));
  // An error from the set's own checks is fatal under its name; otherwise the variant must hold
  // the set.
  if (const GeneratorsError* error = std::get_if<GeneratorsError>(&set)) panic(name(*error));
  return std::get<Generators<Point>>(std::move(set));
}

template Generators<HeliosPoint> generators_from_table(const AffineBytes&, const AffineBytes&,
                                                       std::span<const uint8_t>);
template Generators<SelenePoint> generators_from_table(const AffineBytes&, const AffineBytes&,
                                                       std::span<const uint8_t>);

std::span<const uint8_t> helios_generators_table() {
  // The length is in bytes: two lists of kHeliosGeneratorsLength entries, 64 bytes each.
  return {fcmp_helios_generator_table, 2 * kHeliosGeneratorsLength * kGeneratorEntryBytes};
}

std::span<const uint8_t> selene_generators_table() {
  return {fcmp_selene_generator_table, 2 * kSeleneGeneratorsLength * kGeneratorEntryBytes};
}

const Generators<HeliosPoint>& HELIOS_FCMP_GENERATORS() {
  // The language initialises this static once, on the first call, and concurrent first callers
  // block until construction ends.
  static const NoDestroy<Generators<HeliosPoint>> kSet(
      generators_from_table<HeliosPoint>(kHeliosG, kHeliosH, helios_generators_table()));
  return kSet.get();
}

const Generators<SelenePoint>& SELENE_FCMP_GENERATORS() {
  static const NoDestroy<Generators<SelenePoint>> kSet(
      generators_from_table<SelenePoint>(kSeleneG, kSeleneH, selene_generators_table()));
  return kSet.get();
}

}  // namespace fcmp
