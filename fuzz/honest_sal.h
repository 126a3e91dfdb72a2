// The honest SA+L records of the test fixtures (tests/vectors/sal.txt):
// message, spend scalars, re-randomised output, proof and key image.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/hex.h"

namespace fcmp::fuzz {

struct HonestSal {
  std::vector<uint8_t> message, x, y, rerandomized_output, proof, key_image;
};

// Every "prove" record; the process ends when the file cannot be read, since
// a fuzzer without them checks less than it claims.
inline std::vector<HonestSal> load_honest_sal() {
  std::ifstream in(FCMP_VECTORS_DIR "/sal.txt");
  std::vector<HonestSal> out;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind, name, msg, x, y, output, nonces, proof, key_image;
    if (!(fields >> kind) || kind != "prove") continue;
    fields >> name >> msg >> x >> y >> output >> nonces >> proof >> key_image;
    out.push_back({from_hex(msg), from_hex(x), from_hex(y), from_hex(output), from_hex(proof), from_hex(key_image)});
  }
  if (out.empty()) std::abort();
  return out;
}

}  // namespace fcmp::fuzz
