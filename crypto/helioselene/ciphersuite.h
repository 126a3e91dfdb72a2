// The Helios and Selene curve suites: each binds its point group to its
// scalar field and reads both from proof streams. Their decoders accept
// exactly one encoding per point, so read_G needs no re-encoding check.
#pragma once

#include "crypto/ed25519/reader.h"
#include "crypto/helioselene/helios.h"
#include "crypto/helioselene/selene.h"

namespace fcmp {

struct Helios {
  using F = HelioseleneField;
  using G = HeliosPoint;

  // One scalar below q, or "non-canonical scalar".
  static ReadResult<F> read_F(ByteReader& reader) { return read_scalar<F>(reader); }
  // One point by the strict decoding, or "invalid point".
  static ReadResult<G> read_G(ByteReader& reader) { return read_point<G>(reader); }
};

struct Selene {
  using F = FieldElement;
  using G = SelenePoint;

  // One scalar below p, or "non-canonical scalar".
  static ReadResult<F> read_F(ByteReader& reader) { return read_scalar<F>(reader); }
  // One point by the strict decoding, or "invalid point".
  static ReadResult<G> read_G(ByteReader& reader) { return read_point<G>(reader); }
};

}  // namespace fcmp
