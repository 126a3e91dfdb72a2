// SA+L verification of arbitrary bytes. The first byte picks the mode:
//  - even: the statement (message, input tuple, key image) of an honest
//    fixture record and 384 fuzzed proof bytes, which verify only when they
//    are that record's proof (the format ignores no byte);
//  - odd: message, tuple, key image and proof all fuzzed (576 bytes), which
//    must merely be answered.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "fuzz/honest_sal.h"
#include "src/fcmp_pp/fcmp_pp.h"

namespace {

using fuzz::require;

const std::vector<fcmp::fuzz::HonestSal>* g_honest = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_honest = new std::vector<fcmp::fuzz::HonestSal>(fcmp::fuzz::load_honest_sal());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  const uint8_t* rest = data + 1;
  if (mode % 2 == 0) {
    if (size < 1 + 384) return 0;
    const fcmp::fuzz::HonestSal& honest = (*g_honest)[(mode / 2) % g_honest->size()];
    const bool ok = fcmp_pp_verify_sal(honest.message.data(), honest.rerandomized_output.data(),
                                       honest.key_image.data(), rest);
    require(ok == (std::memcmp(rest, honest.proof.data(), 384) == 0));
    return 0;
  }
  if (size < 1 + 576) return 0;
  (void)fcmp_pp_verify_sal(rest, rest + 32, rest + 160, rest + 192);
  return 0;
}
