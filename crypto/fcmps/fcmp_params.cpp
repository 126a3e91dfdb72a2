/*
 * Builds the membership proof's parameters: new_ turns each fixed generator into a table on its
 * divisor curve's short-Weierstrass form through table_of, then passes the tables, the generator
 * sets and the hash-initialisation points to the private constructor.
 */
#include "crypto/fcmps/fcmp_params.h"

#include "crypto/divisors/ed25519.h"
#include "crypto/fcmps/ec-gadgets/curve_gadgets.h"
#include "crypto/helioselene/divisor_curves.h"
#include "platform/declassify.h"
#include "platform/fatal.h"

namespace fcmp {
namespace {

// The table of P on its divisor curve's short-Weierstrass form.
template <typename Table, typename Point>
Table table_of(const Point& point) {
  using Adapter = DivisorCurveAdapter<Point>;
  const auto xy = Adapter::to_xy(point);
  // Generators are public: the branch reveals nothing.
  if (!declassify(xy.is_some)) panic("generator table of the identity");
  // The curve's a and b come from the same adapter as the coordinates, so each table matches the
  // form to_xy mapped the point into.
  const CurveCoefficients<typename Adapter::FieldElement> curve{Adapter::a(), Adapter::b()};
  return Table::new_(curve, xy.value.x, xy.value.y);
}

}  // namespace

FcmpParams FcmpParams::new_(const Generators<SelenePoint>& selene_generators,
                            const Generators<HeliosPoint>& helios_generators, const SelenePoint& selene_hash_init,
                            const HeliosPoint& helios_hash_init, const EdwardsPoint& g, const EdwardsPoint& t,
                            const EdwardsPoint& u, const EdwardsPoint& v) {
  // The four Ed25519 tables are read by the Selene circuit's first-layer discrete-log challenge in
  // every input.
  Ed25519GeneratorTable g_table = table_of<Ed25519GeneratorTable>(g);
  Ed25519GeneratorTable t_table = table_of<Ed25519GeneratorTable>(t);
  Ed25519GeneratorTable u_table = table_of<Ed25519GeneratorTable>(u);
  Ed25519GeneratorTable v_table = table_of<Ed25519GeneratorTable>(v);
  // Each h table serves the other curve's circuit: Selene's h for the Helios circuit, Helios's h
  // for the Selene circuit.
  SeleneGeneratorTable selene_h_table = table_of<SeleneGeneratorTable>(selene_generators.h());
  HeliosGeneratorTable helios_h_table = table_of<HeliosGeneratorTable>(helios_generators.h());
  return FcmpParams(selene_generators, helios_generators, selene_hash_init, helios_hash_init, g_table, t_table,
                    u_table, v_table, selene_h_table, helios_h_table);
}

}  // namespace fcmp
