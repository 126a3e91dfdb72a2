// Build step: writes the Helios and Selene generator tables to the two
// files named on the command line, which the build then checks against
// their committed SHA-256 and embeds into the library.
#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

#include "input-proofs/generator-tables/derive_tables.h"

namespace {

bool write_file(const char* path, const std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <helios table> <selene table>\n", argv[0]);
    return 2;
  }
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  using namespace fcmp::generator_tables;
  if (!write_file(argv[1], derive_helios_table(threads)) || !write_file(argv[2], derive_selene_table(threads))) {
    std::perror("write_generator_tables");
    return 1;
  }
  return 0;
}
