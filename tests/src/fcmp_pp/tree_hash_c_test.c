/* Tree hashing as a host drives it: plain C against the public header.
 * Expected hashes come from tests/vectors/gen_generator_sets.py, which
 * derives the generators and the hash-initialisation points itself (Python
 * integers and its own Keccak-256). */
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "c_tree_hash.h"
#include "src/fcmp_pp/fcmp_pp.h"
#include "tests/support/c_check.h"

/* Lengths of the Helios and Selene generator lists, the L of the range cases below: a chunk of
   children may end exactly at index L but not past it, so offset L - 1 with one child is accepted
   and offset L with one child is refused. */
enum { kHeliosLength = 32768, kSeleneLength = 65536 };

/* True when each of the n bytes at p equals v, and also true when n is 0; the range tests use it
   to confirm that a refused call left its 0x5c-filled output point as it was. */
static bool all_bytes(const uint8_t *p, size_t n, uint8_t v) {
  for (size_t i = 0; i < n; ++i)
    if (p[i] != v) return false;
  return true;
}

/* Both curves through one set of helpers, each curve's functions and types
 * stamped out by one macro. */
#define CURVE_HELPERS(curve, Point, Scalar)                                                \
  static void curve##_encode(const Point *p, uint8_t out[32]) { curve##_point_to_bytes(p, out); } \
  static bool curve##_same(const Point *a, const Point *b) {                               \
    uint8_t ea[32], eb[32];                                                                \
    curve##_point_to_bytes(a, ea);                                                         \
    curve##_point_to_bytes(b, eb);                                                         \
    return memcmp(ea, eb, 32) == 0;                                                        \
  }                                                                                        \
  static void curve##_children(const tree_hash_chunk *chunk, Scalar *out) {                \
    for (size_t j = 0; j < chunk->n; ++j) CHECK(curve##_scalar_from_bytes(chunk->children[j], &out[j]) == 0); \
  }

/* Each expansion defines that curve's encode, same and children helpers, which GROWTH_TESTS
   reaches through the same prefix, so these expansions must come first. Points are compared by
   their 32-byte encodings. The children helper decodes chunk->n scalars into out, so every chunk
   it is given must have at most the five children that the callers' arrays hold. */
CURVE_HELPERS(helios, fcmp_pp_helios_point, fcmp_pp_helios_scalar)
CURVE_HELPERS(selene, fcmp_pp_selene_point, fcmp_pp_selene_scalar)

/* The growth properties, for one curve. */
#define GROWTH_TESTS(curve, Point, Scalar, chunks, hash_init_bytes)                                   \
  static void curve##_growth(void) {                                                                  \
    const Scalar zero = curve##_zero_scalar();                                                        \
    const Point init = curve##_hash_init_point();                                                     \
    uint8_t enc[32];                                                                                  \
    curve##_encode(&init, enc);                                                                       \
    CHECK(memcmp(enc, hash_init_bytes, 32) == 0);                                                     \
                                                                                                      \
    /* H + sum c_j g_bold[offset + j] against the script, also at the end of the list. */             \
    for (size_t k = 0; k < sizeof(chunks) / sizeof(chunks[0]); ++k) {                                 \
      Scalar children[5];                                                                             \
      Point hash;                                                                                     \
      curve##_children(&chunks[k], children);                                                         \
      CHECK(hash_grow_##curve(init, chunks[k].offset, zero, children, chunks[k].n, &hash) == 0);      \
      curve##_encode(&hash, enc);                                                                     \
      CHECK(memcmp(enc, chunks[k].hash, 32) == 0);                                                    \
    }                                                                                                 \
                                                                                                      \
    /* Chunk 1 has five children: at once, in two calls, and with child 3 replaced. */                \
    Scalar children[5];                                                                               \
    Point whole, part, rest, replaced, rebuilt, same;                                                 \
    curve##_children(&chunks[1], children);                                                           \
    CHECK(hash_grow_##curve(init, 0, zero, children, 5, &whole) == 0);                                \
    CHECK(hash_grow_##curve(init, 0, zero, children, 2, &part) == 0);                                 \
    CHECK(hash_grow_##curve(part, 2, zero, children + 2, 3, &rest) == 0);                             \
    CHECK(curve##_same(&whole, &rest));                                                               \
                                                                                                      \
    Scalar other = children[0];                                                                       \
    CHECK(curve##_scalar_from_bytes(chunks[0].children[3], &other) == 0);                             \
    CHECK(hash_grow_##curve(whole, 3, children[3], &other, 1, &replaced) == 0);                       \
    Scalar changed[5];                                                                                \
    memcpy(changed, children, sizeof changed);                                                        \
    changed[3] = other;                                                                               \
    CHECK(hash_grow_##curve(init, 0, zero, changed, 5, &rebuilt) == 0);                               \
    CHECK(curve##_same(&replaced, &rebuilt));                                                         \
    CHECK(!curve##_same(&replaced, &whole));                                                          \
                                                                                                      \
    /* Replacing a child by itself changes nothing. */                                                \
    CHECK(hash_grow_##curve(whole, 4, children[4], &children[4], 1, &same) == 0);                     \
    CHECK(curve##_same(&same, &whole));                                                               \
  }

GROWTH_TESTS(helios, fcmp_pp_helios_point, fcmp_pp_helios_scalar, kHeliosChunks, kHeliosHashInit)
GROWTH_TESTS(selene, fcmp_pp_selene_point, fcmp_pp_selene_scalar, kSeleneChunks, kSeleneHashInit)

/* Which (offset, n) a chunk of L generators takes: n = 0 never, and
 * offset + n at most L, computed without overflow. A refused call leaves
 * out as it was, and a null out is -1 before anything else. */
struct range_case {
  /* Index of the first generator the children are added at. */
  size_t offset;
  /* Child count; the SIZE_MAX cases check that offset + n is judged without wrapping, since 1 +
     SIZE_MAX would wrap to 0 and look in range. */
  size_t n;
  /* 0 when the range is accepted, -2 when it is empty or runs past L. */
  int expected;
};

/* Every case passes the same two zero scalars and varies only offset and n, so a case with n above
   2 passes more children than the array holds and relies on the range being refused before any
   child is read. Worked: with L = 32768, offset 32766 and n 2 end exactly at L and give 0, while
   offset 32767 and n 2 end at 32769 and give -2. The null-out call after each case must give -1
   even where the range alone would give -2, so the null check comes before the range check. */
#define RANGE_TESTS(curve, Point, Scalar, L)                                                     \
  static void curve##_ranges(void) {                                                             \
    const struct range_case cases[] = {                                                         \
        {L - 1, 1, 0},        {L - 2, 2, 0},       {L - 1, 2, -2},      {L, 1, -2},               \
        {0, 0, -2},           {L - 1, 0, -2},      {L, 0, -2},          {0, SIZE_MAX, -2},        \
        {1, SIZE_MAX, -2},    {L - 1, SIZE_MAX, -2}, {SIZE_MAX, 1, -2}, {0, SIZE_MAX / 64, -2},   \
        {0, L + 1, -2},                                                                          \
    };                                                                                           \
    const Point init = curve##_hash_init_point();                                                \
    const Scalar zero = curve##_zero_scalar();                                                   \
    Scalar two[2];                                                                               \
    memset(two, 0, sizeof two);                                                                  \
    for (size_t k = 0; k < sizeof cases / sizeof cases[0]; ++k) {                                \
      Point out;                                                                                 \
      memset(&out, 0x5c, sizeof out);                                                            \
      const int got = hash_grow_##curve(init, cases[k].offset, zero, two, cases[k].n, &out);     \
      if (got != cases[k].expected)                                                              \
        fprintf(stderr, #curve " offset %zu n %zu: %d\n", cases[k].offset, cases[k].n, got);     \
      CHECK(got == cases[k].expected);                                                           \
      if (got != 0) CHECK(all_bytes(out.bytes, sizeof out.bytes, 0x5c));                        \
      CHECK(hash_grow_##curve(init, cases[k].offset, zero, two, cases[k].n, NULL) == -1);        \
    }                                                                                            \
  }

/* L is cast to size_t so that L - 1 and L + 1 in the cases are computed in size_t, the type of the
   struct fields. */
RANGE_TESTS(helios, fcmp_pp_helios_point, fcmp_pp_helios_scalar, (size_t)kHeliosLength)
RANGE_TESTS(selene, fcmp_pp_selene_point, fcmp_pp_selene_scalar, (size_t)kSeleneLength)

static void roots(void) {
  /* A null out gives -1 for either curve before any root object is made. */
  CHECK(helios_tree_root(helios_hash_init_point(), NULL) == -1);
  CHECK(selene_tree_root(selene_hash_init_point(), NULL) == -1);
  /* Both start null, so the non-null checks below show that the calls actually returned objects. */
  fcmp_pp_tree_root *helios = NULL, *selene = NULL;
  /* Success must both return 0 and hand back an object; the hash-initialisation point serves here
     only as some valid point of each curve. */
  CHECK(helios_tree_root(helios_hash_init_point(), &helios) == 0 && helios != NULL);
  CHECK(selene_tree_root(selene_hash_init_point(), &selene) == 0 && selene != NULL);
  /* The caller owns each returned root and frees it with destroy_tree_root; the guards skip the
     free when a call returned nothing. */
  if (helios) destroy_tree_root(helios);
  if (selene) destroy_tree_root(selene);
}

/* Each curve's growth checks run before its range checks, then the roots are checked; finish
   reports every CHECK result under the given name, and its return becomes the exit status. */
int main(void) {
  helios_growth();
  selene_growth();
  helios_ranges();
  selene_ranges();
  roots();
  return finish("tree hashing");
}
