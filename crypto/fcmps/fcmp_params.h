// The public parameters of the membership proof: both curves' generator
// sets and hash-initialisation points, and the generator tables its
// discrete-logarithm gadgets read, one per fixed generator whose multiples
// the circuits prove.
#pragma once

#include "crypto/ed25519/edwards_point.h"
#include "crypto/ed25519/field_element.h"
#include "crypto/fcmps/ec-gadgets/dlog_parameters.h"
#include "crypto/fcmps/ec-gadgets/generator_table.h"
#include "crypto/generalized-bulletproofs/generators.h"
#include "crypto/helioselene/field.h"
#include "crypto/helioselene/helios.h"
#include "crypto/helioselene/selene.h"

namespace fcmp {

// Tables of Ed25519 generators on Wei25519, for the Selene circuit.
using Ed25519GeneratorTable = GeneratorTable<FieldElement, Ed25519DlogParameters>;
// The table of a Helios point, for the Selene circuit.
using HeliosGeneratorTable = GeneratorTable<FieldElement, HelioseleneDlogParameters>;
// The table of a Selene point, for the Helios circuit.
using SeleneGeneratorTable = GeneratorTable<HelioseleneField, HelioseleneDlogParameters>;

// Built once and only read after. The generator sets are borrowed, not
// copied (the process-wide sets live for the whole process); any other set
// given to new_ must outlive the parameters.
class FcmpParams {
 public:
  // The parameters over these sets and points; builds the tables of G, T,
  // U, V (253 rows each) and of Selene's and Helios's h (255 rows each), in
  // that order. A generator that is the identity is fatal.
  static FcmpParams new_(const Generators<SelenePoint>& selene_generators,
                         const Generators<HeliosPoint>& helios_generators, const SelenePoint& selene_hash_init,
                         const HeliosPoint& helios_hash_init, const EdwardsPoint& g, const EdwardsPoint& t,
                         const EdwardsPoint& u, const EdwardsPoint& v);

  const Generators<SelenePoint>& selene_generators() const { return *selene_generators_; }
  const Generators<HeliosPoint>& helios_generators() const { return *helios_generators_; }
  const SelenePoint& selene_hash_init() const { return selene_hash_init_; }
  const HeliosPoint& helios_hash_init() const { return helios_hash_init_; }
  const Ed25519GeneratorTable& g_table() const { return g_table_; }
  const Ed25519GeneratorTable& t_table() const { return t_table_; }
  const Ed25519GeneratorTable& u_table() const { return u_table_; }
  const Ed25519GeneratorTable& v_table() const { return v_table_; }
  const SeleneGeneratorTable& selene_h_table() const { return selene_h_table_; }
  const HeliosGeneratorTable& helios_h_table() const { return helios_h_table_; }

 private:
  FcmpParams(const Generators<SelenePoint>& selene_generators, const Generators<HeliosPoint>& helios_generators,
             const SelenePoint& selene_hash_init, const HeliosPoint& helios_hash_init, Ed25519GeneratorTable g_table,
             Ed25519GeneratorTable t_table, Ed25519GeneratorTable u_table, Ed25519GeneratorTable v_table,
             SeleneGeneratorTable selene_h_table, HeliosGeneratorTable helios_h_table)
      : selene_generators_(&selene_generators),
        helios_generators_(&helios_generators),
        selene_hash_init_(selene_hash_init),
        helios_hash_init_(helios_hash_init),
        g_table_(g_table),
        t_table_(t_table),
        u_table_(u_table),
        v_table_(v_table),
        selene_h_table_(selene_h_table),
        helios_h_table_(helios_h_table) {}

  const Generators<SelenePoint>* selene_generators_;
  const Generators<HeliosPoint>* helios_generators_;
  SelenePoint selene_hash_init_;
  HeliosPoint helios_hash_init_;
  Ed25519GeneratorTable g_table_;
  Ed25519GeneratorTable t_table_;
  Ed25519GeneratorTable u_table_;
  Ed25519GeneratorTable v_table_;
  SeleneGeneratorTable selene_h_table_;
  HeliosGeneratorTable helios_h_table_;
};

}  // namespace fcmp
