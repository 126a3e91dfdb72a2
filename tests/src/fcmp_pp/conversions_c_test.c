/* A host's view of the value conversions and proof sizes: plain C against
 * the public header, linked with the static library. Expected bytes come
 * from tests/vectors/gen_c_conversions.py (Python integers). */
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "c_conversions.h"
#include "src/fcmp_pp/fcmp_pp.h"
#include "tests/support/c_check.h"

static const uint8_t kZero32[32];

static bool all_bytes(const uint8_t *p, size_t n, uint8_t v) {
  for (size_t i = 0; i < n; ++i)
    if (p[i] != v) return false;
  return true;
}

/* 32 zero bytes are the identity on both curves; it encodes as 32 zero
 * bytes and has no affine x. */
static void identity_points(void) {
  fcmp_pp_helios_point h;
  fcmp_pp_selene_point s;
  uint8_t enc[32];
  CHECK(helios_point_from_bytes(kZero32, &h) == 0);
  CHECK(selene_point_from_bytes(kZero32, &s) == 0);
  memset(enc, 0xaa, sizeof enc);
  helios_point_to_bytes(&h, enc);
  CHECK(all_bytes(enc, 32, 0));
  memset(enc, 0xaa, sizeof enc);
  selene_point_to_bytes(&s, enc);
  CHECK(all_bytes(enc, 32, 0));

  fcmp_pp_selene_scalar hx;
  fcmp_pp_helios_scalar sx;
  memset(&hx, 0x5c, sizeof hx);
  memset(&sx, 0x5c, sizeof sx);
  CHECK(helios_point_to_selene_scalar(h, &hx) == -2);
  CHECK(selene_point_to_helios_scalar(s, &sx) == -2);
  CHECK(all_bytes(hx.bytes, 32, 0x5c) && all_bytes(sx.bytes, 32, 0x5c));
}

/* q - 1 and p - 1 decode, q and p do not; a failed decode leaves out as
 * it was. */
static void scalar_bounds(void) {
  fcmp_pp_helios_scalar h;
  fcmp_pp_selene_scalar s;
  uint8_t enc[32];

  memset(&h, 0x5c, sizeof h);
  CHECK(helios_scalar_from_bytes(kQ, &h) == -2);
  CHECK(all_bytes(h.bytes, 32, 0x5c));
  CHECK(helios_scalar_from_bytes(kQMinus1, &h) == 0);
  CHECK(memcmp(h.bytes, kQMinus1, 32) == 0);
  helios_scalar_to_bytes(&h, enc);
  CHECK(memcmp(enc, kQMinus1, 32) == 0);

  memset(&s, 0x5c, sizeof s);
  CHECK(selene_scalar_from_bytes(kP, &s) == -2);
  CHECK(all_bytes(s.bytes, 32, 0x5c));
  CHECK(selene_scalar_from_bytes(kPMinus1, &s) == 0);
  selene_scalar_to_bytes(&s, enc);
  CHECK(memcmp(enc, kPMinus1, 32) == 0);

  CHECK(helios_scalar_from_bytes(kAllFf, &h) == -2);
  CHECK(selene_scalar_from_bytes(kAllFf, &s) == -2);
}

/* A null out-pointer is -1 before the input is looked at, valid or not. */
static void null_out_first(void) {
  fcmp_pp_helios_point h;
  fcmp_pp_selene_point s;
  CHECK(helios_point_from_bytes(kHeliosNoY, NULL) == -1);
  CHECK(selene_point_from_bytes(kSeleneNoY, NULL) == -1);
  CHECK(helios_point_from_bytes(kHeliosPoint, NULL) == -1);
  CHECK(helios_scalar_from_bytes(kQ, NULL) == -1);
  CHECK(selene_scalar_from_bytes(kP, NULL) == -1);
  CHECK(helios_scalar_from_bytes(kZero32, NULL) == -1);
  CHECK(selene_scalar_from_bytes(kZero32, NULL) == -1);
  CHECK(helios_point_from_bytes(kZero32, &h) == 0);
  CHECK(selene_point_from_bytes(kZero32, &s) == 0);
  CHECK(helios_point_to_selene_scalar(h, NULL) == -1);
  CHECK(selene_point_to_helios_scalar(s, NULL) == -1);
}

/* Selene scalars are held in Montgomery form: the stored bytes differ from
 * the encoding for every value but 0, and encode back to it. */
static void selene_round_trips(void) {
  for (size_t i = 0; i < SELENE_SCALAR_CASES; ++i) {
    fcmp_pp_selene_scalar s;
    uint8_t enc[32];
    CHECK(selene_scalar_from_bytes(kSeleneScalars[i], &s) == 0);
    CHECK(memcmp(s.bytes, kSeleneMontgomery[i], 32) == 0);
    CHECK(memcmp(s.bytes, kSeleneScalars[i], 32) != 0);
    selene_scalar_to_bytes(&s, enc);
    CHECK(memcmp(enc, kSeleneScalars[i], 32) == 0);
  }
}

/* The zero scalar under both names; any 32 bytes reduce below p. */
static void zero_and_arbitrary_scalars(void) {
  fcmp_pp_helios_scalar hz = helios_zero_scalar();
  fcmp_pp_selene_scalar sz = selene_zero_scalar();
  uint8_t enc[32];
  CHECK(all_bytes(hz.bytes, 32, 0) && all_bytes(sz.bytes, 32, 0));
  selene_scalar_to_bytes(&sz, enc);
  CHECK(all_bytes(enc, 32, 0));
  /* One function, two exported symbols. */
  /* Read back through volatile: a compiler may take two declared functions
     for distinct and fold the comparison. */
  {
    void (*volatile second)(void) = (void (*)(void))selene_zero_scalar;
    void (*volatile first)(void) = (void (*)(void))helios_zero_scalar;
    CHECK(second == first);
  }

  for (size_t i = 0; i < ARBITRARY_FORM_CASES; ++i) {
    fcmp_pp_selene_scalar s;
    memcpy(s.bytes, kArbitraryForms[i], 32);
    selene_scalar_to_bytes(&s, enc);
    CHECK(memcmp(enc, kArbitraryFormsReduced[i], 32) == 0);
  }
  /* The Helios form is copied out unchecked. */
  fcmp_pp_helios_scalar h;
  memcpy(h.bytes, kAllFf, 32);
  helios_scalar_to_bytes(&h, enc);
  CHECK(all_bytes(enc, 32, 0xff));
}

/* Encodings decode into the in-memory form with Z = 1 and encode back; a
 * scaled projective triple is the same point; the affine x comes out in the
 * other curve's scalar form; malformed encodings are refused. */
static void helios_points(void) {
  fcmp_pp_helios_point p;
  uint8_t enc[32];
  CHECK(helios_point_from_bytes(kHeliosPoint, &p) == 0);
  CHECK(memcmp(p.bytes, kHeliosPointInMemory, 96) == 0);
  helios_point_to_bytes(&p, enc);
  CHECK(memcmp(enc, kHeliosPoint, 32) == 0);

  fcmp_pp_helios_point other;
  CHECK(helios_point_from_bytes(kHeliosPointOtherParity, &other) == 0);
  helios_point_to_bytes(&other, enc);
  CHECK(memcmp(enc, kHeliosPointOtherParity, 32) == 0);

  fcmp_pp_helios_point scaled;
  memcpy(scaled.bytes, kHeliosPointScaled, 96);
  helios_point_to_bytes(&scaled, enc);
  CHECK(memcmp(enc, kHeliosPoint, 32) == 0);

  fcmp_pp_selene_scalar x;
  CHECK(helios_point_to_selene_scalar(scaled, &x) == 0);
  CHECK(memcmp(x.bytes, kHeliosPointX, 32) == 0);
  selene_scalar_to_bytes(&x, enc);
  CHECK(memcmp(enc, kHeliosPointXEncoded, 32) == 0);

  memset(&p, 0x5c, sizeof p);
  CHECK(helios_point_from_bytes(kHeliosXIsModulus, &p) == -2);
  CHECK(helios_point_from_bytes(kHeliosNoY, &p) == -2);
  CHECK(helios_point_from_bytes(kZeroWithParity, &p) == -2);
  CHECK(all_bytes(p.bytes, 96, 0x5c));
}

static void selene_points(void) {
  fcmp_pp_selene_point p;
  uint8_t enc[32];
  CHECK(selene_point_from_bytes(kSelenePoint, &p) == 0);
  CHECK(memcmp(p.bytes, kSelenePointInMemory, 96) == 0);
  selene_point_to_bytes(&p, enc);
  CHECK(memcmp(enc, kSelenePoint, 32) == 0);

  fcmp_pp_selene_point other;
  CHECK(selene_point_from_bytes(kSelenePointOtherParity, &other) == 0);
  selene_point_to_bytes(&other, enc);
  CHECK(memcmp(enc, kSelenePointOtherParity, 32) == 0);

  fcmp_pp_selene_point scaled;
  memcpy(scaled.bytes, kSelenePointScaled, 96);
  selene_point_to_bytes(&scaled, enc);
  CHECK(memcmp(enc, kSelenePoint, 32) == 0);

  fcmp_pp_helios_scalar x;
  CHECK(selene_point_to_helios_scalar(scaled, &x) == 0);
  CHECK(memcmp(x.bytes, kSelenePointX, 32) == 0);
  helios_scalar_to_bytes(&x, enc);
  CHECK(memcmp(enc, kSelenePointXEncoded, 32) == 0);

  memset(&p, 0x5c, sizeof p);
  CHECK(selene_point_from_bytes(kSeleneXIsModulus, &p) == -2);
  CHECK(selene_point_from_bytes(kSeleneNoY, &p) == -2);
  CHECK(selene_point_from_bytes(kZeroWithParity, &p) == -2);
  CHECK(all_bytes(p.bytes, 96, 0x5c));
}

/* Sizes, and 0 for counts that have none, with the process alive. */
static void proof_sizes(void) {
  CHECK(membership_proof_size(1, 1) == 3136);
  CHECK(fcmp_pp_proof_size(1, 1) == 3616);
  CHECK(membership_proof_size(0, 1) == 1984);
  CHECK(fcmp_pp_proof_size(0, 1) == 1984);
  CHECK(fcmp_pp_proof_size(16, 7) == 25920);
  CHECK(membership_proof_size(1, 0) == 0);
  CHECK(fcmp_pp_proof_size(1, 0) == 0);
  CHECK(membership_proof_size(SIZE_MAX, 1) == 0);
  CHECK(fcmp_pp_proof_size(1, SIZE_MAX) == 0);
  if (SIZE_MAX == UINT32_MAX) {
    CHECK(membership_proof_size(1864135, 2) == 238617728u);
    CHECK(membership_proof_size(1864136, 2) == 0);
    CHECK(fcmp_pp_proof_size(1864136, 1) == 0);
    CHECK(fcmp_pp_proof_size(1118482, 7) == 0);
    CHECK(membership_proof_size(1, (size_t)1 << 24) == 0);
  } else {
    CHECK(membership_proof_size(1864136, 2) == 238617984u);
    CHECK(membership_proof_size((size_t)1 << 16 << 16, 1) == 0);
  }
}

int main(void) {
  identity_points();
  scalar_bounds();
  null_out_first();
  selene_round_trips();
  zero_and_arbitrary_scalars();
  helios_points();
  selene_points();
  proof_sizes();
  return finish("conversions");
}
