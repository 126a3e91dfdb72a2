#include "crypto/ed25519/scalar.h"

#include <sodium.h>

#include <cstring>

#include "platform/fatal.h"
#include "platform/memory.h"

namespace fcmp {
namespace {

// libsodium asks to be initialised before use; done once, on first use.
void ensure_sodium() {
  static const bool ready = [] {
    if (sodium_init() < 0) panic("libsodium initialisation failed");
    return true;
  }();
  (void)ready;
}

}  // namespace

Scalar Scalar::from_uniform_bytes(std::span<const uint8_t, 64> wide) {
  ensure_sodium();
  uint8_t copy[64];
  std::memcpy(copy, wide.data(), sizeof copy);
  Scalar r;
  crypto_core_ed25519_scalar_reduce(r.bytes_.data(), copy);
  secure_wipe(copy, sizeof copy);
  return r;
}

void Scalar::wipe_wide(uint8_t (&wide)[64]) { secure_wipe(wide, sizeof wide); }

CtOption<Scalar> Scalar::from_repr(const Repr& r) {
  uint8_t wide[64] = {};
  std::memcpy(wide, r.data(), 32);
  const Scalar reduced = from_uniform_bytes(std::span<const uint8_t, 64>(wide));
  secure_wipe(wide, sizeof wide);
  // Both tests are formed through the barrier of Choice.
  const Choice top_bit_clear = Choice::from_bit(static_cast<uint8_t>(1 ^ (r[31] >> 7)));
  const Choice is_reduced = reduced.ct_eq(Scalar(r));
  return {Scalar(r), top_bit_clear & is_reduced};
}

Scalar Scalar::operator+(const Scalar& o) const {
  ensure_sodium();
  Scalar r;
  crypto_core_ed25519_scalar_add(r.bytes_.data(), bytes_.data(), o.bytes_.data());
  return r;
}

Scalar Scalar::operator-(const Scalar& o) const {
  ensure_sodium();
  Scalar r;
  crypto_core_ed25519_scalar_sub(r.bytes_.data(), bytes_.data(), o.bytes_.data());
  return r;
}

Scalar Scalar::operator*(const Scalar& o) const {
  ensure_sodium();
  Scalar r;
  crypto_core_ed25519_scalar_mul(r.bytes_.data(), bytes_.data(), o.bytes_.data());
  return r;
}

Scalar Scalar::operator-() const {
  ensure_sodium();
  Scalar r;
  crypto_core_ed25519_scalar_negate(r.bytes_.data(), bytes_.data());
  return r;
}

CtOption<Scalar> Scalar::invert() const {
  ensure_sodium();
  Scalar r;
  // libsodium reports a zero input through its return value; the validity
  // is taken from the input itself instead, without a branch.
  (void)crypto_core_ed25519_scalar_invert(r.bytes_.data(), bytes_.data());
  return {r, !is_zero()};
}

Choice Scalar::is_zero() const { return ct_eq(ZERO); }

Scalar Scalar::conditional_select(const Scalar& a, const Scalar& b, Choice c) {
  Scalar r;
  for (size_t i = 0; i < 32; ++i) r.bytes_[i] = ct_select_word<uint8_t>(a.bytes_[i], b.bytes_[i], c);
  return r;
}

}  // namespace fcmp
