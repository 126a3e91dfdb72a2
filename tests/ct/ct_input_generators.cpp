// Strict compressed-point decompression, the hash-initialisation candidate
// test and Keccak-256 run without branches or memory indices on their
// bytes.
#include <array>
#include <cstdint>

#include "crypto/helioselene/helios.h"
#include "crypto/helioselene/selene.h"
#include "ct_harness.h"
#include "input-proofs/compressed_point.h"
#include "input-proofs/generators/hash_init.h"
#include "input-proofs/generators/keccak256.h"

namespace {

using fcmp::ct::public_;
using fcmp::ct::secret;

template <typename Point>
void check_candidate(fcmp::Repr bytes) {
  secret(bytes);
  fcmp::CtOption<Point> point = fcmp::hash_init_candidate<Point>(bytes);
  public_(point);
}

}  // namespace

CT_CASE(compressed_point_decompress) {
  // T, a small-order point and an encoding with y above p.
  fcmp::CompressedPoint inputs[] = {fcmp::CompressedPoint::T, {{0x00}}, {{0xee}}};
  inputs[1].bytes[31] = 0x80;
  for (uint8_t& b : inputs[2].bytes) b = b == 0xee ? b : 0xff;
  inputs[2].bytes[31] = 0x7f;
  for (fcmp::CompressedPoint& c : inputs) {
    secret(c);
    fcmp::CtOption<fcmp::EdwardsPoint> point = c.decompress();
    public_(point);
    public_(c);
  }
}

CT_CASE(hash_init_candidate) {
  fcmp::Repr valid{0x01};
  fcmp::Repr zero{};
  check_candidate<fcmp::HeliosPoint>(valid);
  check_candidate<fcmp::HeliosPoint>(zero);
  check_candidate<fcmp::SelenePoint>(valid);
  check_candidate<fcmp::SelenePoint>(zero);
}

CT_CASE(keccak256) {
  std::array<uint8_t, 137> message{};
  for (size_t i = 0; i < message.size(); ++i) message[i] = static_cast<uint8_t>(i * 13);
  secret(message);
  fcmp::Keccak256Digest digest = fcmp::keccak256(message);
  public_(digest);
  public_(message);
}
