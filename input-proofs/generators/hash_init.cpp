/*
 * Derives the Helios and Selene hash-initialisation points once each, from fixed labels, through
 * derive_hash_init_vartime.
 */
#include "input-proofs/generators/hash_init.h"

#include <string_view>

#include "platform/once.h"

namespace fcmp {
namespace {

std::span<const uint8_t> label_bytes(std::string_view label) {
  // The label is hashed as its raw characters, with no terminating zero byte.
  return {reinterpret_cast<const uint8_t*>(label.data()), label.size()};
}

}  // namespace

const HeliosPoint& HELIOS_HASH_INIT() {
  static const NoDestroy<HeliosPoint> kPoint(
      derive_hash_init_vartime<HeliosPoint>(label_bytes("Varnok Helios Hash Initializer")));
  return kPoint.get();
}

const SelenePoint& SELENE_HASH_INIT() {
  static const NoDestroy<SelenePoint> kPoint(
      derive_hash_init_vartime<SelenePoint>(label_bytes("Varnok Selene Hash Initializer")));
  return kPoint.get();
}

}  // namespace fcmp
