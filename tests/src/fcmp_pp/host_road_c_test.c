/* A transaction's whole road as a plain-C host drives it: the tree hashed,
 * outputs re-randomised, blinds prepared, paths and prove inputs made, the
 * membership and SA+L proofs written and the FCMP++ proof assembled, then
 * verified alone and in batches, every object released. Handles are held in
 * arrays of the pointers the interface hands out and passed without a cast.
 * The outputs, their spend scalars and leaf children and the key images come
 * from tests/vectors/gen_c_host_road.py (Python integers). */
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "c_host_road.h"
#include "src/fcmp_pp/fcmp_pp.h"
#include "tests/support/c_check.h"

/* The leaf chunk on Selene under one Helios root branch. */
enum { kLayers = 2, kRecord = 480, kRootChildren = 2 };

struct road {
  fcmp_pp_helios_scalar root_children[kRootChildren];
  fcmp_pp_tree_root *root;
  uint8_t rerandomized[HOST_ROAD_INPUTS][256];
  fcmp_pp_prove_input *prove_inputs[HOST_ROAD_INPUTS];
  /* Input 0's prove input with a Helios branch blind the tree has no
   * commitment for. */
  fcmp_pp_prove_input *extra_blind;
  uint8_t key_images[HOST_ROAD_INPUTS][32];
  uint8_t *proof;
  size_t proof_len;
};

/* The leaf chunk's hash from its outputs' children, then the root branch:
 * that hash as a Helios child beside another child. */
static void grow_tree(struct road *r) {
  fcmp_pp_selene_scalar leaves[HOST_ROAD_OUTPUTS * 6];
  for (size_t k = 0; k < HOST_ROAD_OUTPUTS; ++k) {
    for (size_t j = 0; j < 6; ++j) {
      CHECK(selene_scalar_from_bytes(kHostRoadLeafChildren[k][j], &leaves[6 * k + j]) == 0);
    }
  }
  fcmp_pp_selene_point chunk;
  CHECK(hash_grow_selene(selene_hash_init_point(), 0, selene_zero_scalar(), leaves,
                         HOST_ROAD_OUTPUTS * 6, &chunk) == 0);
  CHECK(selene_point_to_helios_scalar(chunk, &r->root_children[0]) == 0);
  CHECK(helios_scalar_from_bytes(kHostRoadOtherRootChild, &r->root_children[1]) == 0);
  fcmp_pp_helios_point top;
  CHECK(hash_grow_helios(helios_hash_init_point(), 0, helios_zero_scalar(), r->root_children,
                         kRootChildren, &top) == 0);
  CHECK(helios_tree_root(top, &r->root) == 0);
}

/* The four blinds of a re-randomised output, prepared and bundled; the
 * prepared blinds are released once bundled. */
static fcmp_pp_output_blinds *output_blinds(const uint8_t rerandomized[256]) {
  uint8_t o[32], i[32], i_blind_blind_scalar[32], c[32];
  CHECK(o_blind(rerandomized, o) == 0);
  CHECK(i_blind(rerandomized, i) == 0);
  CHECK(i_blind_blind(rerandomized, i_blind_blind_scalar) == 0);
  CHECK(c_blind(rerandomized, c) == 0);
  fcmp_pp_prepared_blind *o_prepared = NULL, *i_blind_blind_prepared = NULL, *c_prepared = NULL;
  fcmp_pp_i_blind *i_prepared = NULL;
  CHECK(blind_o_blind(o, &o_prepared) == 0);
  CHECK(blind_i_blind(i, &i_prepared) == 0);
  CHECK(blind_i_blind_blind(i_blind_blind_scalar, &i_blind_blind_prepared) == 0);
  CHECK(blind_c_blind(c, &c_prepared) == 0);
  fcmp_pp_output_blinds *blinds = NULL;
  CHECK(output_blinds_new(o_prepared, i_prepared, i_blind_blind_prepared, c_prepared, &blinds) == 0);
  destroy_blinded_o_blind(o_prepared);
  destroy_blinded_i_blind(i_prepared);
  destroy_blinded_i_blind_blind(i_blind_blind_prepared);
  destroy_blinded_c_blind(c_prepared);
  return blinds;
}

/* Per spent output: re-randomised, its path to the root, its blinds and the
 * one Selene branch blind of a two-layer tree (the leaf chunk's). */
static void make_prove_inputs(struct road *r) {
  fcmp_pp_output_tuple leaves[HOST_ROAD_OUTPUTS];
  for (size_t k = 0; k < HOST_ROAD_OUTPUTS; ++k) memcpy(leaves[k].bytes, kHostRoadOutputs[k], 96);
  const fcmp_pp_scalar_slice helios_layers[1] = {
      {(const uint8_t *)r->root_children, kRootChildren}};
  for (size_t k = 0; k < HOST_ROAD_INPUTS; ++k) {
    const size_t index = kHostRoadSpent[k];
    CHECK(rerandomize_output(leaves[index], r->rerandomized[k]) == 0);
    fcmp_pp_output_blinds *blinds = output_blinds(r->rerandomized[k]);
    fcmp_pp_path *path = NULL;
    CHECK(path_new(leaves, HOST_ROAD_OUTPUTS, index, helios_layers, 1, NULL, 0, &path) == 0);
    fcmp_pp_selene_branch_blind *selene_blinds[1] = {NULL};
    CHECK(generate_selene_branch_blind(&selene_blinds[0]) == 0);
    CHECK(fcmp_pp_prove_input_new(path, blinds, selene_blinds, 1, NULL, 0, &r->prove_inputs[k]) == 0);
    if (k == 0) {
      fcmp_pp_helios_branch_blind *helios_blinds[1] = {NULL};
      CHECK(generate_helios_branch_blind(&helios_blinds[0]) == 0);
      CHECK(fcmp_pp_prove_input_new(path, blinds, selene_blinds, 1, helios_blinds, 1, &r->extra_blind) == 0);
      destroy_helios_branch_blind(helios_blinds[0]);
    }
    destroy_path(path);
    destroy_output_blinds(blinds);
    destroy_selene_branch_blind(selene_blinds[0]);
  }
}

/* The FCMP++ proof: per input O~, I~, R and its SA+L proof, then the
 * membership proof of all inputs. */
static void prove(struct road *r) {
  const size_t membership_len = membership_proof_size(HOST_ROAD_INPUTS, kLayers);
  r->proof_len = fcmp_pp_proof_size(HOST_ROAD_INPUTS, kLayers);
  CHECK(r->proof_len == HOST_ROAD_INPUTS * kRecord + membership_len);
  r->proof = calloc(r->proof_len, 1);
  if (r->proof == NULL) abort();
  uint8_t *membership = r->proof + HOST_ROAD_INPUTS * kRecord;

  fcmp_pp_prove_input *with_extra[HOST_ROAD_INPUTS] = {r->extra_blind, r->prove_inputs[1]};
  CHECK(fcmp_pp_prove_membership(with_extra, HOST_ROAD_INPUTS, kLayers, membership_len, membership) == -1);
  CHECK(membership[0] == 0 && membership[membership_len - 1] == 0);
  CHECK(fcmp_pp_prove_membership(r->prove_inputs, HOST_ROAD_INPUTS, kLayers, membership_len, membership) == 0);

  uint8_t tuples[HOST_ROAD_INPUTS][128];
  for (size_t k = 0; k < HOST_ROAD_INPUTS; ++k) {
    uint8_t *record = r->proof + k * kRecord;
    CHECK(fcmp_pp_prove_sal(kHostRoadMessage, kHostRoadX[k], kHostRoadY[k], r->rerandomized[k], record + 96,
                            r->key_images[k]) == 0);
    CHECK(memcmp(r->key_images[k], kHostRoadKeyImages[k], 32) == 0);
    CHECK(fcmp_pp_verify_sal(kHostRoadMessage, r->rerandomized[k], r->key_images[k], record + 96));
    memcpy(record, r->rerandomized[k], 96);
    memcpy(tuples[k], r->rerandomized[k], 128);
  }
  CHECK(fcmp_pp_verify_membership(&tuples[0][0], HOST_ROAD_INPUTS, r->root, kLayers, membership,
                                  membership_len));
}

/* The verify input of the proof with the message and the inputs' C~ and key
 * images, which a host holds as pointers into its own read-only data. */
static fcmp_pp_verify_input *verify_input(const struct road *r, const uint8_t *proof,
                                          const uint8_t message[32]) {
  const uint8_t *pseudo_outs[HOST_ROAD_INPUTS];
  const uint8_t *key_images[HOST_ROAD_INPUTS];
  for (size_t k = 0; k < HOST_ROAD_INPUTS; ++k) {
    pseudo_outs[k] = r->rerandomized[k] + 96;
    key_images[k] = r->key_images[k];
  }
  fcmp_pp_verify_input *out = NULL;
  CHECK(fcmp_pp_verify_input_new(message, proof, r->proof_len, kLayers, r->root, pseudo_outs, HOST_ROAD_INPUTS,
                                 key_images, HOST_ROAD_INPUTS, &out) == 0);
  return out;
}

/* The transaction alone and twice in one batch verifies; with another
 * message (SA+L fails) or another root-blind response (membership fails)
 * it is refused, alone and beside the honest one. */
static void verify(const struct road *r) {
  uint8_t other_message[32];
  memcpy(other_message, kHostRoadMessage, 32);
  other_message[0] ^= 1;
  uint8_t *other_response = malloc(r->proof_len);
  if (other_response == NULL) abort();
  memcpy(other_response, r->proof, r->proof_len);
  other_response[r->proof_len - 32] ^= 1; /* still a canonical scalar */

  fcmp_pp_verify_input *good = verify_input(r, r->proof, kHostRoadMessage);
  fcmp_pp_verify_input *tampered[2] = {verify_input(r, r->proof, other_message),
                                       verify_input(r, other_response, kHostRoadMessage)};
  CHECK(fcmp_pp_n_inputs(good) == HOST_ROAD_INPUTS);
  fcmp_pp_verify_input *alone[1] = {good};
  fcmp_pp_verify_input *twice[2] = {good, good};
  CHECK(fcmp_pp_verify(alone, 1));
  CHECK(fcmp_pp_verify(twice, 2));
  for (size_t t = 0; t < 2; ++t) {
    fcmp_pp_verify_input *bad_alone[1] = {tampered[t]};
    fcmp_pp_verify_input *beside[2] = {good, tampered[t]};
    CHECK(!fcmp_pp_verify(bad_alone, 1));
    CHECK(!fcmp_pp_verify(beside, 2));
    destroy_fcmp_pp_verify_input(tampered[t]);
  }
  destroy_fcmp_pp_verify_input(good);
  free(other_response);
}

int main(void) {
  struct road r;
  memset(&r, 0, sizeof r);
  grow_tree(&r);
  make_prove_inputs(&r);
  prove(&r);
  verify(&r);
  for (size_t k = 0; k < HOST_ROAD_INPUTS; ++k) destroy_fcmp_pp_prove_input(r.prove_inputs[k]);
  destroy_fcmp_pp_prove_input(r.extra_blind);
  destroy_tree_root(r.root);
  free(r.proof);
  return finish("host road");
}
