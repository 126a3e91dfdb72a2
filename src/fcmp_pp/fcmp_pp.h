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
 *  - An array of objects is passed as T *const *: a host keeps the T * it is
 *    given, in an array T *arr[n], and passes arr as it is (C converts T **
 *    to T *const * but not to const T *const *). The array is only read.
 *  - Objects are owned by the caller from the moment they are stored through
 *    the out-pointer until they are passed to their destroy_ function, which
 *    wipes every secret they hold before freeing them. No function takes over
 *    an object passed to it.
 *  - Nothing is thrown across this interface. Broken internal invariants,
 *    allocation failure and failed construction of the fixed parameters end
 *    the process with one diagnostic on standard error; no host input can
 *    reach them. Counts and layer numbers are checked before anything is
 *    sized from them: a count no proof can have gives 0 from the size
 *    queries and a failure from the functions that read proofs, which
 *    allocate nothing for more bytes than the host passed.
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

/* Every function is noexcept to C++ callers and to the library's own
 * definitions, which are checked against these declarations. */
#ifdef __cplusplus
#define FCMP_PP_NOEXCEPT noexcept
#else
#define FCMP_PP_NOEXCEPT
#endif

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
/* A prepared o, i_blind_blind or c blind. */
typedef struct fcmp_pp_prepared_blind fcmp_pp_prepared_blind;
/* A prepared i blind. */
typedef struct fcmp_pp_i_blind fcmp_pp_i_blind;
/* The four prepared blinds of one output. */
typedef struct fcmp_pp_output_blinds fcmp_pp_output_blinds;
/* One input's position in the tree: leaf chunk, output and branches. */
typedef struct fcmp_pp_path fcmp_pp_path;
/* The blind of one Selene (leaf or Selene-layer) branch commitment. */
typedef struct fcmp_pp_selene_branch_blind fcmp_pp_selene_branch_blind;
/* The blind of one Helios-layer branch commitment. */
typedef struct fcmp_pp_helios_branch_blind fcmp_pp_helios_branch_blind;
/* One input's prover material: path, output blinds and branch blinds. */
typedef struct fcmp_pp_prove_input fcmp_pp_prove_input;
/* One transaction's FCMP++ proof, parsed together with the values that
 * travel beside it, ready for fcmp_pp_verify. Holds no secret. */
typedef struct fcmp_pp_verify_input fcmp_pp_verify_input;

/* ---- Point and scalar conversions ---------------------------------------- */

/* Decode a canonical 32-byte point encoding: x little-endian below the
 * field's modulus with the parity of y in bit 255, 32 zero bytes for the
 * identity. Tests out. Returns -1 when out is null (bytes unread), -2 when
 * the bytes are not an encoding of a point of the curve (x not reduced, no
 * y, or the parity bit set where x or y is zero), 0 with *out written. */
int helios_point_from_bytes(const uint8_t bytes[32], fcmp_pp_helios_point *out) FCMP_PP_NOEXCEPT;
int selene_point_from_bytes(const uint8_t bytes[32], fcmp_pp_selene_point *out) FCMP_PP_NOEXCEPT;

/* Write the canonical encoding of a point (32 zero bytes for the identity).
 * Tests nothing. */
void helios_point_to_bytes(const fcmp_pp_helios_point *point, uint8_t out[32]) FCMP_PP_NOEXCEPT;
void selene_point_to_bytes(const fcmp_pp_selene_point *point, uint8_t out[32]) FCMP_PP_NOEXCEPT;

/* The affine x of a point, a scalar of the other curve (the child a finished
 * chunk hash becomes in the next layer). Tests out. Returns -1 when out is
 * null, -2 for the identity (no affine x), 0 with *out written. */
int helios_point_to_selene_scalar(fcmp_pp_helios_point point, fcmp_pp_selene_scalar *out) FCMP_PP_NOEXCEPT;
int selene_point_to_helios_scalar(fcmp_pp_selene_point point, fcmp_pp_helios_scalar *out) FCMP_PP_NOEXCEPT;

/* Decode a canonical 32-byte little-endian scalar. Tests out. Returns -1
 * when out is null, -2 when the value is not below the curve's group order
 * (q for Helios, 2^255 - 19 for Selene), 0 with *out written. */
int helios_scalar_from_bytes(const uint8_t bytes[32], fcmp_pp_helios_scalar *out) FCMP_PP_NOEXCEPT;
int selene_scalar_from_bytes(const uint8_t bytes[32], fcmp_pp_selene_scalar *out) FCMP_PP_NOEXCEPT;

/* Write the canonical encoding of a scalar. Tests nothing. The Helios form
 * is copied as it is; the Selene form is taken out of Montgomery form, and
 * the result is below 2^255 - 19 whatever the 32 bytes hold. */
void helios_scalar_to_bytes(const fcmp_pp_helios_scalar *scalar, uint8_t out[32]) FCMP_PP_NOEXCEPT;
void selene_scalar_to_bytes(const fcmp_pp_selene_scalar *scalar, uint8_t out[32]) FCMP_PP_NOEXCEPT;

/* The zero scalar, 32 zero bytes in both forms; one function under two
 * names. */
fcmp_pp_helios_scalar helios_zero_scalar(void) FCMP_PP_NOEXCEPT;
fcmp_pp_selene_scalar selene_zero_scalar(void) FCMP_PP_NOEXCEPT;

/* ---- Tree hashing and roots ---------------------------------------------- */

/* The hash of an empty chunk of the curve: its hash-initialisation point,
 * built on first use. Tests nothing. */
fcmp_pp_helios_point helios_hash_init_point(void) FCMP_PP_NOEXCEPT;
fcmp_pp_selene_point selene_hash_init_point(void) FCMP_PP_NOEXCEPT;

/* Grow a chunk hash: writes
 *   existing_hash + (new_children[0] - existing_child_at_offset)·G[offset]
 *                 + sum over j >= 1 of new_children[j]·G[offset + j]
 * to *hash_out, G the curve's g_bold generators (32768 for Helios, 65536
 * for Selene). Appending passes the zero scalar as the existing child;
 * replacing the child at offset passes its old value with one new child.
 * The first call builds the curve's generator set (expensive, once per
 * process). Tests hash_out. Returns -1 when hash_out is null, -2 when
 * num_new_children is 0 or offset + num_new_children exceeds the generator
 * count (nothing is allocated for such a count), 0 with *hash_out written.
 * new_children must address num_new_children scalars. Every scalar, the
 * existing child included, must be one this interface produced (see the
 * in-memory forms above): with any other 32 bytes, appending a child and
 * then replacing it need not give back the same hash. */
int hash_grow_helios(fcmp_pp_helios_point existing_hash, size_t offset,
                     fcmp_pp_helios_scalar existing_child_at_offset,
                     const fcmp_pp_helios_scalar *new_children, size_t num_new_children,
                     fcmp_pp_helios_point *hash_out) FCMP_PP_NOEXCEPT;
int hash_grow_selene(fcmp_pp_selene_point existing_hash, size_t offset,
                     fcmp_pp_selene_scalar existing_child_at_offset,
                     const fcmp_pp_selene_scalar *new_children, size_t num_new_children,
                     fcmp_pp_selene_point *hash_out) FCMP_PP_NOEXCEPT;

/* Wrap the tree's top hash as a root object for verification: a Helios
 * root when the top layer is a Helios layer, else a Selene root. Tests
 * tree_root_out. Returns -1 when it is null, 0 with a new object stored
 * there, owned by the caller until destroy_tree_root. */
int helios_tree_root(fcmp_pp_helios_point point, fcmp_pp_tree_root **tree_root_out) FCMP_PP_NOEXCEPT;
int selene_tree_root(fcmp_pp_selene_point point, fcmp_pp_tree_root **tree_root_out) FCMP_PP_NOEXCEPT;

/* Release a root made by helios_tree_root or selene_tree_root and not yet
 * released (never null). */
void destroy_tree_root(fcmp_pp_tree_root *tree_root) FCMP_PP_NOEXCEPT;

/* ---- Re-randomised outputs and SA+L proofs ------------------------------- */

/* A re-randomised output (256 bytes, a secret of the prover): O~, I~, R, C~ as
 * canonical compressed Ed25519 points, then r_o, r_i, r_r_i, r_c as canonical
 * scalars, where O~ = O + r_o T, I~ = I + r_i U, R = r_i V + r_r_i T and
 * C~ = C + r_c G. Its first 128 bytes are the input tuple (public).
 * An SA+L proof is 384 bytes: six compressed points, then six scalars. */

/* Re-randomises an output with four fresh random scalars and writes the
 * 256-byte re-randomised output. O, I and C may use any encoding that
 * decompresses to a point of the prime-order subgroup (the encodings written
 * are canonical). rerandomized_output_out must address 256 writable bytes;
 * it is not tested (the caller's contract, as in libsodium) and is written
 * only on success. Codes, in the order of the checks:
 *   -1  O does not decode        -2  I does not decode
 *   -3  C does not decode        -4  one of O, I, C is the identity
 * A zero scalar is not redrawn: blind_* then refuses the extracted blind
 * (-2), and the host re-randomises the output again. */
int rerandomize_output(fcmp_pp_output_tuple output,
                       uint8_t rerandomized_output_out[256]) FCMP_PP_NOEXCEPT;

/* Writes the SA+L proof (384 bytes) of the input behind a re-randomised
 * output, bound to the 32-byte message, and its key image L = x I (32 bytes,
 * the same for every re-randomisation of one output). x and y are the
 * output's spend scalars (O = x G + y T), 32 canonical bytes each. No pointer
 * is tested, so there is no -1: each must address its stated bytes (the
 * caller's contract). The outputs are written only on success. Codes, in
 * the order of the checks (the re-randomised output is read first):
 *   -2  rerandomized_output is not a valid re-randomised output: a point
 *       that does not decode strictly and canonically, a scalar not below
 *       the order, or an R other than r_i V + r_r_i T (no proof of it could
 *       verify); compared in constant time
 *   -3  x is not a canonical scalar    -4  y is not a canonical scalar
 *   -5  x and y do not open O~
 * C~ cannot be checked without C: another C~ proves, for that tuple only.
 * x = 0 is accepted when it opens O~ (O~ = y' T); L is then the identity,
 * which hosts should refuse as a key image. */
int fcmp_pp_prove_sal(const uint8_t message[32], const uint8_t x[32], const uint8_t y[32],
                      const uint8_t rerandomized_output[256], uint8_t proof_out[384],
                      uint8_t key_image_out[32]) FCMP_PP_NOEXCEPT;

/* ---- Blinds -------------------------------------------------------------- */

/* The four blinds the membership proof needs, taken out of a 256-byte
 * re-randomised output (as rerandomize_output writes it) as canonical 32-byte
 * scalars: o_blind = -r_o, i_blind = -r_i, i_blind_blind = r_r_i and
 * c_blind = -r_c. Neither pointer is tested; the output is written only on
 * success. Codes:
 *   -1  the 256 bytes are not a re-randomised output (a point that does not
 *       decode strictly or canonically, or a scalar not below the order) */
int o_blind(const uint8_t rerandomized_output[256], uint8_t o_blind_out[32]) FCMP_PP_NOEXCEPT;
int i_blind(const uint8_t rerandomized_output[256], uint8_t i_blind_out[32]) FCMP_PP_NOEXCEPT;
int i_blind_blind(const uint8_t rerandomized_output[256], uint8_t i_blind_blind_out[32]) FCMP_PP_NOEXCEPT;
int c_blind(const uint8_t rerandomized_output[256], uint8_t c_blind_out[32]) FCMP_PP_NOEXCEPT;

/* Preparation of the four blind scalars of a re-randomised output for
 * proving: each is decomposed and multiplied, with the divisor of that
 * multiplication, against its generator (o and i_blind_blind against T, i
 * against U and V, c against the Ed25519 base point). This is the expensive
 * part of the prover's witness and is done once per output.
 *
 * blind points to 32 bytes: a canonical Ed25519 scalar, as the extractors
 * write it. Codes:
 *   -1  blinded_out is null (tested first; blind is then not read)
 *   -2  the scalar is zero or not canonical (not below the group order)
 * On success *blinded_out holds a new object; nothing is written on failure.
 * blind_i_blind_blind is a second name of blind_o_blind. */
int blind_o_blind(const uint8_t blind[32], fcmp_pp_prepared_blind **blinded_out) FCMP_PP_NOEXCEPT;
int blind_i_blind_blind(const uint8_t blind[32], fcmp_pp_prepared_blind **blinded_out) FCMP_PP_NOEXCEPT;
int blind_i_blind(const uint8_t blind[32], fcmp_pp_i_blind **blinded_out) FCMP_PP_NOEXCEPT;
int blind_c_blind(const uint8_t blind[32], fcmp_pp_prepared_blind **blinded_out) FCMP_PP_NOEXCEPT;

/* Release a prepared blind, wiping it; null is ignored. The three names are
 * one function. */
void destroy_blinded_c_blind(fcmp_pp_prepared_blind *blinded) FCMP_PP_NOEXCEPT;
void destroy_blinded_o_blind(fcmp_pp_prepared_blind *blinded) FCMP_PP_NOEXCEPT;
void destroy_blinded_i_blind_blind(fcmp_pp_prepared_blind *blinded) FCMP_PP_NOEXCEPT;
void destroy_blinded_i_blind(fcmp_pp_i_blind *blinded) FCMP_PP_NOEXCEPT;

/* Bundles deep copies of an output's four prepared blinds; the arguments
 * stay the caller's and may be released at once. o, i, i_blind_blind and c
 * must be live objects (not tested). Codes: -1 out is null. */
int output_blinds_new(const fcmp_pp_prepared_blind *o, const fcmp_pp_i_blind *i,
                      const fcmp_pp_prepared_blind *i_blind_blind, const fcmp_pp_prepared_blind *c,
                      fcmp_pp_output_blinds **out) FCMP_PP_NOEXCEPT;

/* Release output blinds, wiping them; null is ignored. */
void destroy_output_blinds(fcmp_pp_output_blinds *blinds) FCMP_PP_NOEXCEPT;

/* ---- Paths, branch blinds and prove inputs ------------------------------- */

/* One layer's branch: count consecutive 32-byte scalars in the in-memory form
 * of the layer's curve (Helios scalars for a Helios layer, Selene scalars for
 * a Selene layer). values is not read when count is 0 and may then be null. */
typedef struct fcmp_pp_scalar_slice {
  const uint8_t *values;
  size_t count;
} fcmp_pp_scalar_slice;

/* One input's path: its leaf chunk (n_leaves outputs), the index of its own
 * output there, and the branches above the chunk, bottom first, first a
 * Helios layer, then a Selene layer, and so on; the topmost is the branch
 * hashed into the root. The layers are copied unchecked (proving checks that
 * the paths fit together). Outputs are read one at a time, O, I, C each by
 * decompression into the prime-order subgroup (a non-canonical encoding is
 * accepted). Codes, in order:
 *   -1  path_out is null           -2  output_index >= n_leaves
 *   -3  an output's O does not decode
 *   -4  its I does not decode      -5  its C does not decode
 *   -6  its O, I or C is the identity
 * A path names the output being spent and is wiped on release. */
int path_new(const fcmp_pp_output_tuple *leaves, size_t n_leaves, size_t output_index,
             const fcmp_pp_scalar_slice *helios_layers, size_t n_helios_layers,
             const fcmp_pp_scalar_slice *selene_layers, size_t n_selene_layers,
             fcmp_pp_path **path_out) FCMP_PP_NOEXCEPT;

/* A random branch blind of a Selene (leaf or Selene-layer) or a Helios
 * commitment: a fresh non-zero scalar from the operating system, prepared
 * with its divisor against h of that curve's generator set (built on the
 * first call). Codes:
 *   -1  branch_blind_out is null (nothing is drawn)
 *   -2  the drawn scalar is zero (not redrawn; call again)
 * On success *branch_blind_out holds a new object; nothing is written on
 * failure. */
int generate_selene_branch_blind(fcmp_pp_selene_branch_blind **branch_blind_out) FCMP_PP_NOEXCEPT;
int generate_helios_branch_blind(fcmp_pp_helios_branch_blind **branch_blind_out) FCMP_PP_NOEXCEPT;

/* Release a path; null is ignored. */
void destroy_path(fcmp_pp_path *path) FCMP_PP_NOEXCEPT;

/* Release a branch blind, wiping it; null is ignored. */
void destroy_selene_branch_blind(fcmp_pp_selene_branch_blind *blind) FCMP_PP_NOEXCEPT;
void destroy_helios_branch_blind(fcmp_pp_helios_branch_blind *blind) FCMP_PP_NOEXCEPT;

/* Bundles deep copies of an input's path, output blinds and branch blinds
 * (Selene first, then Helios, each in array order; an input of an L-layer
 * tree needs floor(L/2) Selene and floor((L-1)/2) Helios blinds, which
 * proving checks). The arguments stay the caller's and may be released at
 * once; path, output_blinds and the n_selene and n_helios handles must be
 * live objects (not tested; an array is not read when its count is 0).
 * Codes:
 *   -1  prove_input_out is null
 *   -2  the blind counts fit no provable tree, and nothing is copied:
 *       n_selene is neither n_helios nor n_helios + 1, or n_selene exceeds
 *       1024 (L = n_selene + n_helios + 1 above 2049, the largest layer
 *       count whose one-input proof fits the generator sets) */
int fcmp_pp_prove_input_new(const fcmp_pp_path *path, const fcmp_pp_output_blinds *output_blinds,
                            fcmp_pp_selene_branch_blind *const *selene_branch_blinds, size_t n_selene,
                            fcmp_pp_helios_branch_blind *const *helios_branch_blinds, size_t n_helios,
                            fcmp_pp_prove_input **prove_input_out) FCMP_PP_NOEXCEPT;

/* Release a prove input, wiping it; null is ignored. */
void destroy_fcmp_pp_prove_input(fcmp_pp_prove_input *prove_input) FCMP_PP_NOEXCEPT;

/* ---- Membership proving -------------------------------------------------- */

/* Writes one membership proof covering every input of a transaction into
 * proof_out: membership_proof_size(n_inputs, n_layers) bytes, the body then
 * the 64-byte root-blind trailer. inputs points to n_inputs prove-input
 * handles (live objects, not tested), in the order the verifier will take
 * the inputs; they are only read, so several threads may prove from the
 * same prove inputs at once. A count of 0 does not read inputs; proof_out
 * must address proof_len writable bytes (not tested; null when proof_len is
 * 0 is fine). Codes:
 *   -1  the inputs were rejected, or proving failed; nothing is written:
 *       no inputs; paths whose layer counts fit no tree, that differ from
 *       one another or end in different root branches; a leaf chunk of more
 *       than 38 outputs, a Selene branch of more than 38 values or a Helios
 *       branch of more than 18; Selene or Helios branch blinds other than
 *       n_inputs times floor(L/2), resp. floor((L-1)/2), for the paths' L;
 *       n_layers other than that L; more rows than the generator sets hold
 *       (a Selene circuit above 65536 rows or a Helios circuit above 32768,
 *       for instance from 260 inputs at 7 layers, 257 at 8, 440 at 3 or 4,
 *       676 at 1 or 2); output blinds that make a re-randomised point the
 *       identity, or whose product shares its x coordinate with the
 *       re-randomised point it is added to
 *   -2  the proof was made but proof_len is shorter than it: the first
 *       proof_len bytes of the proof are written
 * Every rejection comes before the fixed parameters are first built, and
 * every count is checked on the handles before any is copied. Each
 * call draws fresh randomness: equal inputs give different, valid proofs. */
int fcmp_pp_prove_membership(fcmp_pp_prove_input *const *inputs, size_t n_inputs, size_t n_layers,
                             size_t proof_len, uint8_t *proof_out) FCMP_PP_NOEXCEPT;

/* ---- Verification -------------------------------------------------------- */

/* Verifies one SA+L proof (384 bytes) for the 32-byte message, the 128-byte
 * input tuple and the 32-byte key image; no pointer is tested (each must
 * address its stated bytes). False also when a point of the tuple, the key
 * image or a commitment of the proof is not the canonical encoding of a
 * point of the prime-order subgroup, or a response is not a canonical
 * scalar. As the proof system defines it, the identity is accepted in the
 * tuple and as the key image (hosts should refuse an identity key image
 * themselves), and a challenge that hashes to zero is not refused. */
bool fcmp_pp_verify_sal(const uint8_t message[32], const uint8_t input[128],
                        const uint8_t key_image[32], const uint8_t sal[384]) FCMP_PP_NOEXCEPT;

/* Parses one transaction's FCMP++ proof into a verify input. The proof holds,
 * for each of the n = n_pseudo_outs inputs in order, O~, I~ and R (32 bytes
 * each) and the input's 384-byte SA+L proof, then the membership proof of
 * membership_proof_size(n, n_tree_layers) bytes. Bytes after it are
 * ignored: proof_len is not compared with fcmp_pp_proof_size.
 *   message      32 bytes, bound into every SA+L challenge
 *   tree_root    the root of the n_tree_layers-layer tree, copied unchecked;
 *                a root on the wrong curve for n_tree_layers (Selene roots
 *                belong to odd, Helios roots to even layer counts) makes
 *                verification return false
 *   pseudo_outs  per input its re-randomised amount commitment C~ (32
 *                bytes), copied undecoded
 *   key_images   per input its key image (32 bytes)
 * pseudo_outs and key_images are arrays of const uint8_t *: a verifier
 * holds them as const uint8_t *arr[n], pointers into transaction data it
 * only reads (a uint8_t *arr[n] needs a cast, as C adds no const below the
 * first level).
 * Points of the proof, the pseudo-outputs and the tree root are decoded only
 * when verifying; one that does not decode makes verification false.
 * Tests out. Codes, in the order checked:
 *   -1  out is null
 *   -2  n_pseudo_outs is 0 (whatever n_key_images is)
 *   -3  n_pseudo_outs differs from n_key_images (the proof is not read)
 *   -5  the proof does not parse: fewer bytes than the counts need, an SA+L
 *       response that is not a canonical scalar, n_tree_layers of 0, or
 *       counts whose proof length has no size_t value
 *   -6  a key image is not the canonical encoding of a point of the
 *       prime-order subgroup (checked after the proof, so a bad proof with
 *       a bad key image is -5)
 * 0 with *out written; release it with destroy_fcmp_pp_verify_input. */
int fcmp_pp_verify_input_new(const uint8_t *message, const uint8_t *proof, size_t proof_len,
                             size_t n_tree_layers, const fcmp_pp_tree_root *tree_root,
                             const uint8_t *const *pseudo_outs, size_t n_pseudo_outs,
                             const uint8_t *const *key_images, size_t n_key_images,
                             fcmp_pp_verify_input **out) FCMP_PP_NOEXCEPT;

/* Verifies n verify inputs, of one or several transactions, in one batch:
 * every SA+L proof and every membership proof. True only when every proof of
 * the array holds; false does not say which failed. An empty array (n = 0,
 * verify_inputs not read) is true. A verify input is not changed and may be
 * verified any number of times, by several threads at once. */
bool fcmp_pp_verify(fcmp_pp_verify_input *const *verify_inputs, size_t n) FCMP_PP_NOEXCEPT;

/* Verifies one membership proof alone: n consecutive 128-byte input tuples
 * (O~, I~, R, C~) against the root of an n_tree_layers-layer tree. False also
 * when a tuple point is not the canonical encoding of a point of the
 * prime-order subgroup or is the identity, when the proof is shorter than
 * membership_proof_size(n, n_tree_layers) (bytes after it are ignored),
 * for n = 0 or n_tree_layers = 0, and for a root on the wrong curve for
 * n_tree_layers. */
bool fcmp_pp_verify_membership(const uint8_t *inputs, size_t n, const fcmp_pp_tree_root *tree_root,
                               size_t n_tree_layers, const uint8_t *proof,
                               size_t proof_len) FCMP_PP_NOEXCEPT;

/* The number of inputs (and key images) of a verify input. */
size_t fcmp_pp_n_inputs(const fcmp_pp_verify_input *verify_input) FCMP_PP_NOEXCEPT;

/* Releases a verify input; null is ignored. */
void destroy_fcmp_pp_verify_input(fcmp_pp_verify_input *verify_input) FCMP_PP_NOEXCEPT;

/* ---- Proof sizes --------------------------------------------------------- */

/* The byte length of a membership proof for n_inputs inputs over a tree of
 * n_layers layers, and of an FCMP++ proof (480 bytes per input, then the
 * membership proof). They return 0, the length of no proof, when
 * n_layers is 0, when a length does not fit size_t (on 32-bit hosts from
 * 1,864,136 inputs at up to two layers, fewer at more layers) and when
 * n_inputs is 2^32 or more. Zero inputs with n_layers >= 1 have a length. */
size_t membership_proof_size(size_t n_inputs, size_t n_layers) FCMP_PP_NOEXCEPT;
size_t fcmp_pp_proof_size(size_t n_inputs, size_t n_layers) FCMP_PP_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* FCMP_PP_H */
