// The precomputed g_bold and h_bold arrays of the Helios and Selene
// generator sets, derived from fixed labels by hashing until the hash is a
// new point encoding, so that nobody knows a discrete-logarithm relation
// among them. README.md beside this file states the procedure; the build
// runs it through write_generator_tables and embeds the result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fcmp::generator_tables {

// Writes the table of one curve: the g_bold array, then the h_bold array,
// each of the curve's list length, every entry affine x then y (32 bytes
// little-endian each). Runs the hashing of the entries on `threads`
// threads (at least one); the result does not depend on their number.
std::vector<uint8_t> derive_helios_table(unsigned threads);
std::vector<uint8_t> derive_selene_table(unsigned threads);

}  // namespace fcmp::generator_tables
