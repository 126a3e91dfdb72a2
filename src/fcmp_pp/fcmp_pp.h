/*
 * fcmp_pp: the C interface of the FCMP++ proof library.
 *
 * Plain C (C11 or later, or C++). Every function is cdecl with an unmangled
 * name. Conventions that hold for every function below:
 *
 *  - A function that can fail returns int: 0 on success, otherwise a negative
 *    code numbered from -1 in the order of its checks, as listed per function.
 *    Verification functions return bool; size queries return size_t.
 *  - Results are written only through the trailing out-pointer or buffer, and
 *    never on failure (except the proof buffer of fcmp_pp_prove_membership).
 *  - Input pointers are not tested: a pointer to a record or value must
 *    address that many readable bytes, an array pointer its count of elements
 *    (a count of 0 does not read the pointer). This is the caller's contract,
 *    as in libsodium. The out-pointers a function tests are named with it.
 *  - Objects are owned by the caller from the moment they are stored through
 *    the out-pointer until they are passed to their destroy_ function, which
 *    wipes every secret they hold before freeing them. No function takes over
 *    an object passed to it.
 *  - Nothing is thrown across this interface. Broken internal invariants,
 *    allocation failure and failed construction of the fixed parameters end
 *    the process with one diagnostic on standard error; no host input can
 *    reach them.
 *  - Every function runs on the calling thread; the library starts none.
 *
 * In-memory forms: Helios and Selene scalars cross as 32 bytes and points as
 * 96 bytes in the library's own forms. They are opaque: obtain them only from
 * this interface, pass them back unchanged, and convert them to and from
 * canonical 32-byte encodings only with the conversion functions. A Selene
 * scalar's bytes are its Montgomery form, not its encoding; two in-memory
 * points may differ byte for byte and be the same point.
 */
#ifndef FCMP_PP_H
#define FCMP_PP_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Values ------------------------------------------------------------ */

/* A Helios scalar (an element of the field Selene's points live over): the
 * canonical little-endian value, the same bytes as its encoding. */
typedef struct fcmp_pp_helios_scalar { uint8_t bytes[32]; } fcmp_pp_helios_scalar;
/* A Selene scalar (an element of GF(2^255 - 19)) in Montgomery form. */
typedef struct fcmp_pp_selene_scalar { uint8_t bytes[32]; } fcmp_pp_selene_scalar;
/* A Helios point: projective X, Y, Z, each in the Selene scalar's form. */
typedef struct fcmp_pp_helios_point { uint8_t bytes[96]; } fcmp_pp_helios_point;
/* A Selene point: projective X, Y, Z, each in the Helios scalar's form. */
typedef struct fcmp_pp_selene_point { uint8_t bytes[96]; } fcmp_pp_selene_point;

/* One transaction output: compressed Ed25519 points O, I and C. */
typedef struct fcmp_pp_output_tuple { uint8_t bytes[96]; } fcmp_pp_output_tuple;

/* ---- Opaque objects ------------------------------------------------------ */

typedef struct fcmp_pp_tree_root fcmp_pp_tree_root;

/* ---- Point and scalar conversions ---------------------------------------- */

/* ---- Tree hashing and roots ---------------------------------------------- */

/* ---- Re-randomised outputs and SA+L proofs ------------------------------- */

/* ---- Blinds -------------------------------------------------------------- */

/* ---- Paths, branch blinds and prove inputs ------------------------------- */

/* ---- Membership proving -------------------------------------------------- */

/* ---- Verification -------------------------------------------------------- */

/* ---- Proof sizes --------------------------------------------------------- */

#ifdef __cplusplus
}
#endif

#endif /* FCMP_PP_H */
