// Why membership proving or verifying failed.
#pragma once

#include <cstdint>

#include "crypto/ed25519/reader.h"
#include "crypto/generalized-bulletproofs/arithmetic_circuit_proof.h"

namespace fcmp {

struct FcmpError {
  // In declaration order.
  enum class Kind : uint8_t {
    // A commitment of the body, or R or s of the trailer, does not read.
    ReadError,
    // A point whose affine coordinates are needed is the identity.
    PointIsIdentity,
    // The output or branch blinds do not match the inputs and layers.
    IncorrectBlindCount,
    // The generator sets have too few generators for the circuit's rows.
    NotEnoughGenerators,
    // No inputs, or no layers.
    NoInputsOrLayers,
    // A circuit's statement was refused.
    StatementError,
    // The arithmetic-circuit prover failed.
    ProveError,
    // The arithmetic-circuit verifier could not read its proof.
    VerifyError,
  };

  Kind kind;
  // Meaningful for ReadError only.
  ReadError read_error{};
  // Meaningful for StatementError only.
  fcmp::StatementError statement_error{};
  // Meaningful for ProveError and VerifyError only.
  AcError ac_error{};

  static FcmpError read(const ReadError& e) { return {Kind::ReadError, e}; }
  static FcmpError point_is_identity() { return {Kind::PointIsIdentity}; }
  static FcmpError incorrect_blind_count() { return {Kind::IncorrectBlindCount}; }
  static FcmpError not_enough_generators() { return {Kind::NotEnoughGenerators}; }
  static FcmpError no_inputs_or_layers() { return {Kind::NoInputsOrLayers}; }
  static FcmpError statement(fcmp::StatementError e) { return {Kind::StatementError, {}, e}; }
  static FcmpError prove(AcError e) { return {Kind::ProveError, {}, {}, e}; }
  static FcmpError verify(AcError e) { return {Kind::VerifyError, {}, {}, e}; }
};

}  // namespace fcmp
