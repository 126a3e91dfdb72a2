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

#ifdef FCMP_HELIOSELENE_X86_64
// Both x86-64 product kernel families directly: the dispatch picks one per
// CPU, and valgrind's virtual CPU does not announce ADX although it runs it;
// then the additive kernels. The operands include zero and values not below
// q, which take the kernels' other folds and corrections.
CT_CASE(helioselene_field_x86_64_kernels) {
  namespace x = fcmp::helioselene_field::x86_64;
  const bool adx = x::cpu_has_adx() || RUNNING_ON_VALGRIND;
  fcmp::U256 all_ones;
  for (fcmp::Limb& l : all_ones.limbs) l = ~fcmp::Limb{0};
  const std::array<HelioseleneField, 4> s = samples();
  const std::array<fcmp::U256, 5> operands = {all_ones, s[0].value, s[1].value, s[2].value, s[3].value};
  for (size_t i = 0; i < operands.size(); ++i) {
    fcmp::U256 a = operands[i], b = operands[(i + 1) % operands.size()];
    fcmp::ct::secret(a);
    fcmp::ct::secret(b);
    fcmp::U256 r[] = {x::mul_baseline(a, b),
                      x::square_baseline(a),
                      x::reduce_words_baseline(a.limbs[0], a.limbs[1], a.limbs[2], a.limbs[3], b.limbs[0],
                                               b.limbs[1], b.limbs[2], b.limbs[3]),
                      {},
                      {},
                      {}};
    if (adx) {
      r[3] = x::mul_adx(a, b);
      r[4] = x::square_adx(a);
      r[5] = x::reduce_words_adx(a.limbs[0], a.limbs[1], a.limbs[2], a.limbs[3], b.limbs[0], b.limbs[1],
                                 b.limbs[2], b.limbs[3]);
    }
    publish(r);
    fcmp::U256 additive[] = {x::add(a, b), x::sub(a, b), x::sub(b, a), x::negate(a), x::double_(a)};
    publish(additive);
  }
}
#endif

}  // namespace
