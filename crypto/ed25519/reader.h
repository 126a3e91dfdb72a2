// Byte readers for the scalars and points of proof streams.
//
// Every scalar and point a proof parser or the C interface reads goes
// through these, so their strictness is the strictness of every parser. The
// contract: a successful read consumes exactly 32 bytes; a rejected value
// also consumes its 32 bytes (they are taken before they are decoded); a
// short read consumes everything that remains. Failures are values, never a
// stop of the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "crypto/ed25519/ff.h"
#include "platform/memory.h"

namespace fcmp {

// A view of caller-owned bytes; reads consume from the front.
struct ByteReader {
  const uint8_t* data;
  size_t remaining;
};

enum class ReadErrorKind { UnexpectedEof, Other };

struct ReadError {
  ReadErrorKind kind;
  const char* message;  // static text
};

inline constexpr ReadError kUnexpectedEof{ReadErrorKind::UnexpectedEof,
                                          "failed to fill whole buffer"};
inline constexpr ReadError kNonCanonicalScalar{ReadErrorKind::Other, "non-canonical scalar"};
inline constexpr ReadError kInvalidPoint{ReadErrorKind::Other, "invalid point"};
inline constexpr ReadError kNonCanonicalPoint{ReadErrorKind::Other, "non-canonical point"};

// A value or an error.
template <typename T>
class ReadResult {
 public:
  static ReadResult ok(const T& value) { return ReadResult(value, ReadError{}, true); }
  static ReadResult err(const ReadError& error) { return ReadResult(T{}, error, false); }

  bool is_ok() const { return ok_; }
  const T& value() const { return value_; }
  const ReadError& error() const { return error_; }

 private:
  ReadResult(const T& value, const ReadError& error, bool ok)
      : value_(value), error_(error), ok_(ok) {}
  T value_;
  ReadError error_;
  bool ok_;
};

// Takes the next 32 bytes into buf. When fewer remain, consumes them all and
// returns false.
inline bool take_32(ByteReader& reader, Repr& buf) {
  if (reader.remaining < 32) {
    reader.data += reader.remaining;
    reader.remaining = 0;
    return false;
  }
  std::memcpy(buf.data(), reader.data, 32);
  reader.data += 32;
  reader.remaining -= 32;
  return true;
}

// One canonical scalar of F. The local copy is wiped, since scalars read
// this way may be secrets.
template <typename F>
ReadResult<F> read_scalar(ByteReader& reader) {
  Repr buf{};
  if (!take_32(reader, buf)) return ReadResult<F>::err(kUnexpectedEof);
  const CtOption<F> decoded = F::from_repr(buf);
  secure_wipe(buf.data(), buf.size());
  if (decoded.is_some.unwrap_u8() != 1) return ReadResult<F>::err(kNonCanonicalScalar);
  return ReadResult<F>::ok(decoded.value);
}

// One point of G whose decoder accepts exactly one encoding per point.
template <typename G>
ReadResult<G> read_point(ByteReader& reader) {
  Repr buf{};
  if (!take_32(reader, buf)) return ReadResult<G>::err(kUnexpectedEof);
  const CtOption<G> decoded = G::from_bytes(buf);
  if (decoded.is_some.unwrap_u8() != 1) return ReadResult<G>::err(kInvalidPoint);
  return ReadResult<G>::ok(decoded.value);
}

}  // namespace fcmp
