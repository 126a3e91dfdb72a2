// Field operations of HelioseleneField on secret elements, bytes and
// choices: memcheck flags any branch or memory index that depends on them.
#include <array>
#include <cstdint>

#include "crypto/helioselene/field.h"
#include "ct_harness.h"

namespace {

using fcmp::Choice;
using fcmp::CtOption;
using fcmp::HelioseleneField;

// Elements covering zero, a non-square, q - 1 and ordinary values, computed
// before anything is marked secret.
std::array<HelioseleneField, 4> samples() {
  std::array<uint8_t, 64> wide{};
  for (size_t i = 0; i < wide.size(); ++i) wide[i] = static_cast<uint8_t>(0x9d * i + 0x3b);
  const HelioseleneField x = HelioseleneField::wide_reduce(wide);
  return {HelioseleneField::ZERO, -HelioseleneField::ONE, x, x.square() + HelioseleneField::ONE};
}

template <typename T>
void publish(const T& v) {
  fcmp::ct::public_(v);
}

CT_CASE(helioselene_field_arithmetic) {
  for (HelioseleneField a : samples()) {
    HelioseleneField b = a.double_() + HelioseleneField::from_u64(7);
    fcmp::ct::secret(a);
    fcmp::ct::secret(b);
    const HelioseleneField sum = a + b, diff = a - b, neg = -a, prod = a * b, sq = a.square();
    const HelioseleneField dbl = a.double_();
    const CtOption<HelioseleneField> inv = a.invert();
    const CtOption<HelioseleneField> root = a.sqrt();
    const Choice odd = a.is_odd(), zero = a.is_zero(), eq = a.ct_eq(b);
    Choice pick = odd;
    const HelioseleneField chosen = HelioseleneField::conditional_select(a, b, pick);
    const fcmp::Repr repr = a.to_repr();
    const fcmp::LeBits bits = a.to_le_bits();
    for (const HelioseleneField& r : {sum, diff, neg, prod, sq, dbl, inv.value, root.value, chosen}) publish(r);
    publish(inv.is_some);
    publish(root.is_some);
    publish(odd);
    publish(zero);
    publish(eq);
    publish(repr);
    publish(bits);
  }
}

CT_CASE(helioselene_field_decoding) {
  std::array<uint8_t, 64> wide{};
  wide.fill(0xff);
  fcmp::Repr repr{};
  repr.fill(0xff);
  for (int round = 0; round < 3; ++round) {
    if (round == 1) repr[31] = 0x7f;  // still not below q
    if (round == 2) repr[31] = 0x3f;  // below q
    fcmp::ct::secret(wide);
    fcmp::ct::secret(repr);
    const HelioseleneField reduced = HelioseleneField::wide_reduce(wide);
    const HelioseleneField uniform = HelioseleneField::from_uniform_bytes(wide);
    const CtOption<HelioseleneField> decoded = HelioseleneField::from_repr(repr);
    publish(reduced);
    publish(uniform);
    publish(decoded);
    publish(wide);
    wide[round] = 0;
  }
}

}  // namespace
