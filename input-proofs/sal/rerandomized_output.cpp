#include "input-proofs/sal/rerandomized_output.h"

#include <algorithm>
#include <array>
#include <span>

#include "crypto/ed25519/ed25519_suite.h"
#include "multiexp/multiexp_curves.h"
#include "platform/declassify.h"
#include "platform/memory.h"

namespace fcmp {
namespace {

InputTuple compress(const EdwardsPoint& O_tilde, const EdwardsPoint& I_tilde, const EdwardsPoint& R,
                    const EdwardsPoint& C_tilde) {
  InputTuple t;
  const EdwardsPoint* points[] = {&O_tilde, &I_tilde, &R, &C_tilde};
  // Point i goes to byte 32·i, which matches InputTuple's order of o_tilde, i_tilde, r and
  // c_tilde.
  for (size_t i = 0; i < 4; ++i) {
    const Repr encoded = points[i]->to_bytes();
    std::copy(encoded.begin(), encoded.end(), t.bytes.begin() + 32 * i);
  }
  return t;
}

void wipe_all(EdwardsPoint& a, EdwardsPoint& b, EdwardsPoint& c, EdwardsPoint& d, Scalar& w,
              Scalar& x, Scalar& y, Scalar& z) {
  for (EdwardsPoint* p : {&a, &b, &c, &d}) p->zeroize();
  for (Scalar* s : {&w, &x, &y, &z}) wipe_value(*s);
}

// r_i·V + r_r_i·T, the R the two scalars open, in constant time.
EdwardsPoint opened_r(const Scalar& r_i, const Scalar& r_r_i) {
  std::array<MultiexpPair<EdwardsPoint>, 2> pairs = {{{r_i, FCMP_PLUS_PLUS_V()}, {r_r_i, T()}}};
  const EdwardsPoint r = multiexp<EdwardsPoint>(std::span<const MultiexpPair<EdwardsPoint>>(pairs));
  // The array holds copies of r_i and r_r_i. Wiping these copies leaves the caller's scalars
  // intact.
  for (MultiexpPair<EdwardsPoint>& pair : pairs) wipe_value(pair.first);
  return r;
}

}  // namespace

void RerandomizedOutput::set_points(const EdwardsPoint& O, const EdwardsPoint& I,
                                    const EdwardsPoint& C) {
  O_tilde = O + T() * r_o;
  I_tilde = I + FCMP_PLUS_PLUS_U() * r_i;
  R = opened_r(r_i, r_r_i);
  C_tilde = C + EdwardsPoint::generator() * r_c;
}

ReadResult<RerandomizedOutput> RerandomizedOutput::read(ByteReader& reader) {
  RerandomizedOutput out;
  // Points are read first, in tuple order. The first unreadable point ends the read with its
  // error, and the partly filled value is discarded.
  for (EdwardsPoint* p : {&out.O_tilde, &out.I_tilde, &out.R, &out.C_tilde}) {
    const ReadResult<EdwardsPoint> point = Ed25519::read_G(reader);
    if (!point.is_ok()) return ReadResult<RerandomizedOutput>::err(point.error());
    *p = point.value();
  }
  // Every scalar must be canonical; read_secret_scalar wipes its buffers whether or not it
  // succeeds.
  for (Scalar* s : {&out.r_o, &out.r_i, &out.r_r_i, &out.r_c}) {
    const std::optional<ReadError> error = read_secret_scalar(reader, *s);
    if (error) return ReadResult<RerandomizedOutput>::err(*error);
  }
  return ReadResult<RerandomizedOutput>::ok(out);
}

void RerandomizedOutput::write(std::span<uint8_t, kSize> out) const {
  // The compressed points take the first 128 bytes. Scalar i follows at byte 128 + 32·i, so r_c
  // ends at byte 256.
  const InputTuple points = input();
  std::copy(points.bytes.begin(), points.bytes.end(), out.begin());
  const Scalar* scalars[] = {&r_o, &r_i, &r_r_i, &r_c};
  for (size_t i = 0; i < 4; ++i) {
    Repr encoded = scalars[i]->to_repr();
    std::copy(encoded.begin(), encoded.end(), out.begin() + InputTuple::kSize + 32 * i);
    // The encoded secret scalar is wiped from the local buffer after it has been copied out.
    wipe_value(encoded);
  }
}

InputTuple RerandomizedOutput::input() const { return compress(O_tilde, I_tilde, R, C_tilde); }

// Recomputes r_i·V + r_r_i·T and compares it with the stored R. The result stays a Choice, so the
// caller decides whether to declassify it.
Choice RerandomizedOutput::r_matches_scalars() const {
  EdwardsPoint opened = opened_r(r_i, r_r_i);
  const Choice matches = opened.ct_eq(R);
  opened.zeroize();
  return matches;
}

void RerandomizedOutput::wipe() { wipe_all(O_tilde, I_tilde, R, C_tilde, r_o, r_i, r_r_i, r_c); }

std::optional<OpenedInputTuple> OpenedInputTuple::open(const RerandomizedOutput& output,
                                                       const Scalar& x, const Scalar& y) {
  OpenedInputTuple opened;
  // y' = r_o + y is O~'s T-coefficient when x is its G-coefficient. So x·G + y'·T equals O~
  // exactly when the secrets open it.
  opened.y_prime = output.r_o + y;
  EdwardsPoint P = EdwardsPoint::generator() * x + T() * opened.y_prime;
  // Whether the secrets open O~ is the caller's public result.
  const bool opens = declassify(P.ct_eq(output.O_tilde));
  P.zeroize();
  if (!opens) return std::nullopt;  // opened's destructor wipes y'
  opened.O_tilde = output.O_tilde;
  opened.I_tilde = output.I_tilde;
  opened.R = output.R;
  opened.C_tilde = output.C_tilde;
  opened.x = x;
  // Only the scalars prove_sal uses are copied: r_o, y and r_c are not kept, and y' stands in for
  // y.
  opened.r_i = output.r_i;
  opened.r_r_i = output.r_r_i;
  return opened;
}

InputTuple OpenedInputTuple::input() const { return compress(O_tilde, I_tilde, R, C_tilde); }

void OpenedInputTuple::wipe() { wipe_all(O_tilde, I_tilde, R, C_tilde, x, y_prime, r_i, r_r_i); }

std::optional<ReadError> read_secret_scalar(ByteReader& reader, Scalar& out) {
  Repr bytes;
  // A reader with fewer than 32 bytes left gives kUnexpectedEof and leaves out unchanged.
  if (!take_32(reader, bytes)) return kUnexpectedEof;
  CtOption<Scalar> scalar = Scalar::from_repr(bytes);
  const bool canonical = scalar.is_some.unwrap_u8() == 1;
  // out is written only for a canonical encoding, so after a failure it keeps its previous value.
  if (canonical) out = scalar.value;
  wipe_value(bytes);
  wipe_value(scalar.value);
  if (!canonical) return kNonCanonicalScalar;
  return std::nullopt;
}

std::optional<RerandomizedOutput> read_input_tuple(
    std::span<const uint8_t, InputTuple::kSize> bytes) {
  // Only the 128 tuple bytes are real. The zero padding makes all four scalars read as zero, which
  // is canonical, so only the points can fail.
  std::array<uint8_t, RerandomizedOutput::kSize> padded{};
  std::copy(bytes.begin(), bytes.end(), padded.begin());
  ByteReader reader{padded.data(), padded.size()};
  const ReadResult<RerandomizedOutput> read = RerandomizedOutput::read(reader);
  // An invalid point encoding gives no value, and the specific read error is dropped.
  if (!read.is_ok()) return std::nullopt;
  return read.value();
}

}  // namespace fcmp
