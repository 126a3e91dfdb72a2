// FieldElement operations on secret elements, bytes, exponents and choices:
// memcheck flags any branch or memory index that depends on them.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "crypto/ed25519/batch_invert.h"
#include "crypto/ed25519/field_element.h"
#include "ct_harness.h"

namespace {

using fcmp::Choice;
using fcmp::CtOption;
using fcmp::FieldElement;

// Zero, p - 1, a square and a non-square, built before anything is secret.
std::array<FieldElement, 4> samples() {
  // The bytes follow 0x5b·i + 0x11 mod 256, so wide[0] = 0x11 and wide[1] = 0x6c. Squaring the
  // reduced value yields a square.
  std::array<uint8_t, 64> wide{};
  for (size_t i = 0; i < wide.size(); ++i) wide[i] = static_cast<uint8_t>(0x5b * i + 0x11);
  const FieldElement x = FieldElement::from_uniform_bytes(wide);
  return {FieldElement::ZERO, -FieldElement::ONE, x.square(), FieldElement::from_u64(2)};
}

CT_CASE(field_element_arithmetic) {
  // b and e are derived before marking. For a = 0 they are b = 5 and e = 25.
  for (FieldElement a : samples()) {
    FieldElement b = a.double_() + FieldElement::from_u64(5);
    FieldElement e = b.square();
    fcmp::ct::secret(a);
    fcmp::ct::secret(b);
    fcmp::ct::secret(e);
    const FieldElement sum = a + b, diff = a - b, neg = -a, prod = a * b, sq = a.square(), dbl = a.double_();
    const FieldElement power = a.pow(e);
    // Inverting zero and taking the root of a non-square give is_some = 0, yet the value is still
    // published, so both outcomes run the same code.
    const CtOption<FieldElement> inv = a.invert();
    const CtOption<FieldElement> root = a.sqrt();
    const Choice odd = a.is_odd(), zero = a.is_zero(), eq = a.ct_eq(b);
    const FieldElement chosen = FieldElement::conditional_select(a, b, odd);
    const fcmp::Repr repr = a.to_repr();
    const fcmp::LeBits bits = a.to_le_bits();
    for (const FieldElement& r : {sum, diff, neg, prod, sq, dbl, power, inv.value, root.value, chosen}) {
      fcmp::ct::public_(r);
    }
    fcmp::ct::public_(inv.is_some);
    fcmp::ct::public_(root.is_some);
    fcmp::ct::public_(odd);
    fcmp::ct::public_(zero);
    fcmp::ct::public_(eq);
    fcmp::ct::public_(repr);
    fcmp::ct::public_(bits);
  }
}

CT_CASE(field_element_decoding_and_reduction) {
  std::array<uint8_t, 64> wide{};
  fcmp::Repr repr{};
  // The repr fills are 0xff, 0xfe, then 0xfd with top byte 0x3f, so only round 2 decodes. The wide
  // fills are 0x7f, 0xd4 and 0x29.
  for (int round = 0; round < 3; ++round) {
    wide.fill(static_cast<uint8_t>(0x55 * round + 0x7f));
    repr.fill(static_cast<uint8_t>(0xff - round));
    if (round == 2) repr[31] = 0x3f;  // canonical
    // Both buffers are marked again each round because the previous round declassified them.
    fcmp::ct::secret(wide);
    fcmp::ct::secret(repr);
    const CtOption<FieldElement> decoded = FieldElement::from_repr(repr);
    const FieldElement reduced = FieldElement::from_uniform_bytes(wide);
    // The same 64 bytes are reduced by two routes.
    const FieldElement from_wide = FieldElement::reduce(fcmp::U512::from_le_bytes(wide.data()));
    fcmp::ct::public_(decoded);
    fcmp::ct::public_(reduced);
    fcmp::ct::public_(from_wide);
    fcmp::ct::public_(wide);
    fcmp::ct::public_(repr);
  }
}

CT_CASE(field_element_batch_inversion) {
  std::vector<FieldElement> elements;
  // The list has eight entries, each sample and it plus one. It includes ZERO twice, once directly
  // and once as (p - 1) + 1.
  for (const FieldElement& a : samples()) {
    elements.push_back(a);
    elements.push_back(a + FieldElement::ONE);
  }
  // The scratch is exactly as long as elements.
  std::vector<FieldElement> scratch(elements.size());
  fcmp::ct::secret(elements.data(), elements.size() * sizeof(FieldElement));
  const FieldElement r1 = fcmp::batch_invert(std::span<FieldElement>(elements));
  const FieldElement r2 = fcmp::invert_with_external_scratch(std::span<FieldElement>(elements),
                                                             std::span<FieldElement>(scratch));
  fcmp::ct::public_(r1);
  fcmp::ct::public_(r2);
  fcmp::ct::public_(elements.data(), elements.size() * sizeof(FieldElement));
  fcmp::ct::public_(scratch.data(), scratch.size() * sizeof(FieldElement));
}

#ifdef FCMP_FIELD25519_X86_64
// Both x86-64 kernel families directly: the dispatch picks one per CPU, and
// valgrind's virtual CPU does not announce ADX although it runs it.
CT_CASE(field_element_x86_64_kernels) {
  namespace x = fcmp::field25519::x86_64;
  // adx is public, since it comes from CPU detection or the valgrind check, so branching on it
  // reveals nothing secret.
  const bool adx = x::cpu_has_adx() || RUNNING_ON_VALGRIND;
  for (const FieldElement& s : samples()) {
    // The kernels take the internal Montgomery limbs, not the field elements.
    fcmp::U256 a = s.montgomery_form, b = (s + FieldElement::ONE).montgomery_form;
    fcmp::ct::secret(a);
    fcmp::ct::secret(b);
    // Slots 4 to 6 stay zero when ADX is absent, so r is fully initialized before public_.
    fcmp::U256 r[] = {x::montgomery_mul_baseline(a, b), x::montgomery_square_baseline(a), x::add_mod(a, b),
                      x::sub_mod(a, b), {}, {}, {}};
    if (adx) {
      r[4] = x::montgomery_mul_adx(a, b);
      r[5] = x::montgomery_square_adx(a);
      // The eight arguments are a's four limbs followed by b's four.
      r[6] = x::reduce_words_adx(a.limbs[0], a.limbs[1], a.limbs[2], a.limbs[3], b.limbs[0], b.limbs[1],
                                 b.limbs[2], b.limbs[3]);
    }
    fcmp::ct::public_(r);
  }
}
#endif

}  // namespace
