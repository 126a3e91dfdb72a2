#include <cstdio>
#include <vector>

#include "ct_harness.h"

namespace fcmp::ct {
namespace {
struct Case {
  const char* name;
  CaseFn fn;
};
std::vector<Case>& registry() {
  static std::vector<Case> cases;
  return cases;
}
}  // namespace

Registrar::Registrar(const char* name, CaseFn fn) { registry().push_back({name, fn}); }

}  // namespace fcmp::ct

// Runs every case; memcheck's exit code carries the verdict.
int main() {
  for (const auto& c : fcmp::ct::registry()) {
    std::printf("ct: %s\n", c.name);
    c.fn();
  }
  return 0;
}
