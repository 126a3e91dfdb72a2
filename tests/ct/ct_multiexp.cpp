// The constant-time multi-scalar multiplication with secret scalars, at pair
// counts that run Straus (3, 12, 20) and Pippenger (50), for every group.
#include <array>
#include <cstdint>
#include <vector>

#include "crypto/ed25519/edwards_point.h"
#include "crypto/helioselene/helios.h"
#include "crypto/helioselene/selene.h"
#include "ct_harness.h"
#include "multiexp/multiexp_curves.h"

namespace fcmp {
namespace {

template <Group G>
void multiexp_with_secret_scalars() {
  using S = typename G::Scalar;
  for (size_t n : {3, 12, 20, 50}) {
    std::vector<MultiexpPair<G>> pairs;
    G point = G::generator();
    for (size_t i = 0; i < n; ++i) {
      std::array<uint8_t, 64> wide{};
      for (size_t j = 0; j < wide.size(); ++j) wide[j] = static_cast<uint8_t>(i * 31 + j * 7 + 1);
      // Zero and order - 1 among the secrets: no special case may show.
      S scalar = i == 1 ? S::ZERO : i == 2 ? -S::ONE : S::from_uniform_bytes(wide);
      ct::secret(scalar);
      pairs.emplace_back(scalar, point);
      point = point.double_() + G::generator();
    }
    G sum = multiexp<G>(pairs);
    ct::public_(sum);
    (void)sum.to_bytes();
  }
}

CT_CASE(multiexp_helios) { multiexp_with_secret_scalars<HeliosPoint>(); }
CT_CASE(multiexp_selene) { multiexp_with_secret_scalars<SelenePoint>(); }
CT_CASE(multiexp_ed25519) { multiexp_with_secret_scalars<EdwardsPoint>(); }

}  // namespace
}  // namespace fcmp
