// Writes transactions.txt: honest FCMP++ transactions over small curve trees,
// proved by the example host (examples/fcmp_pp_host.h) through the C
// interface. Not an oracle of values: proofs are random, and what the
// fixture pins is that honest bytes verify (also after later changes to the
// library) and that the fuzz targets have honest proofs to mutate.
//
//     build/native/tests/gen_transactions > tests/vectors/transactions.txt
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "examples/fcmp_pp_host.h"

namespace {

std::string hex(const uint8_t* data, size_t len) {
  std::string out;
  char digits[3];
  for (size_t k = 0; k < len; ++k) {
    std::snprintf(digits, sizeof digits, "%02x", data[k]);
    out += digits;
  }
  return out;
}

std::string hex(const std::vector<fcmp_host::Bytes32>& values) {
  std::string out;
  for (const fcmp_host::Bytes32& v : values) out += hex(v.data(), v.size());
  return out;
}

}  // namespace

int main() {
  std::printf("# Honest FCMP++ transactions, written by gen_transactions.cpp.\n");
  std::printf("# transaction <inputs> <layers> <root> <message> <pseudo-outs> <key images> <proof>\n");
  std::printf("# The root is the canonical encoding of the top chunk hash (a Selene point for\n");
  std::printf("# an odd layer count, else a Helios point); pseudo-outs and key images are the\n");
  std::printf("# 32-byte values of every input, concatenated.\n");
  const std::pair<size_t, size_t> shapes[] = {{1, 1}, {2, 1}, {1, 2}};
  for (const auto& [n, layers] : shapes) {
    // A few outputs beside the spent ones, which are not neighbours.
    std::vector<fcmp_host::OwnedOutput> owned;
    std::vector<fcmp_pp_output_tuple> tuples;
    for (size_t k = 0; k < 2 * n + 1; ++k) {
      owned.push_back(fcmp_host::new_output());
      tuples.push_back(owned.back().tuple);
    }
    const fcmp_host::CurveTree tree(tuples, layers);
    std::vector<size_t> spent;
    std::vector<fcmp_host::OwnedOutput> owners;
    for (size_t k = 0; k < n; ++k) {
      spent.push_back(2 * k);
      owners.push_back(owned[2 * k]);
    }
    fcmp_host::Bytes32 message;
    randombytes_buf(message.data(), message.size());
    const fcmp_host::Transaction tx = fcmp_host::prove_transaction(tree, spent, owners, message);

    std::printf("transaction %zu %zu %s %s %s %s %s\n", n, layers, hex(tree.root_bytes().data(), 32).c_str(),
                hex(tx.message.data(), 32).c_str(), hex(tx.pseudo_outs).c_str(), hex(tx.key_images).c_str(),
                hex(tx.proof.data(), tx.proof.size()).c_str());
  }
  return 0;
}
