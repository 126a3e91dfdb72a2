// x86-64 kernels of the product, square and wide reduction modulo
// q = 2^255 - d (64-bit limbs only). For every input, including values not
// below q, they return the canonical residue, exactly what the portable
// reduce_wide_generic(mul_wide(a, b)) returns; compilers keep too few of the
// carry chains in flags to come close on their own. At the end, kernels of
// the sum, difference, negation and double (baseline instructions only),
// which give every input exactly what the portable code gives it.
//
// The reduction of a 512-bit t = lo + hi * 2^256 uses 2^256 = 2d and
// 2^255 = d (mod q), with 2d a 125-bit number of two limbs:
//   t' = lo + hi * 2d                      < 2^382, six limbs t'_0..t'_5
//   u  = (t' mod 2^255) + (t' >> 255) * d  < 2^255 + 2^252
// where (t' >> 255) * d is formed as (t'_4 + t'_5 2^64) * 2d + b * d, b the
// bit 255 of t', so that no shift sits on the critical path. u is below 2q,
// and at least q exactly when v = u + d reaches 2^255; then u - q is v with
// bit 255 cleared. The kernels form v directly (d is added in with b * d)
// and pick v - 2^255 or v - d by that bit with cmov.
//
// Two families: one of baseline x86-64 instructions (mul, adc, cmov), and
// one for CPUs with BMI2 and ADX, whose mulx leaves the flags alone so that
// adcx and adox can run two carry chains at once. The public entry points
// pick one by the CPU's features (a public fact). Nothing branches on or
// indexes memory by a value. Every block needs at most 14 general registers,
// counting the operands that may sit in a register or in memory as
// registers, so it also builds with a frame pointer, which leaves 14.
#pragma once

#include <cstdint>

#include "crypto/ed25519/cpu_x86_64.h"
#include "crypto/ed25519/mul_wide_x86_64.h"
#include "crypto/ed25519/uint.h"

namespace fcmp::helioselene_field::x86_64 {

static_assert(sizeof(Limb) == 8 && U256::kLimbs == 4);

// The limbs of d = 2^255 - q and of 2d = 2^256 mod q.
inline constexpr uint64_t kD0 = 0x067af49720ee20ad, kD1 = 0x08cab7e2e6960ce8;
inline constexpr uint64_t kTwoD0 = 0x0cf5e92e41dc415a, kTwoD1 = 0x11956fc5cd2c19d0;

// One limb x * c of a row, added at limb r; k carries the row's running high
// half in and out.
#define FCMP_HS_ROW_STEP(x, c, r)  \
  "movq %[" #x "], %%rax\n\t"      \
  "movabsq %[" #c "], %%rdx\n\t"   \
  "mulq %%rdx\n\t"                 \
  "addq %[k], %%rax\n\t"           \
  "adcq $0, %%rdx\n\t"             \
  "addq %%rax, %[" #r "]\n\t"      \
  "adcq $0, %%rdx\n\t"             \
  "movq %%rdx, %[k]\n\t"

// From t' in t0..t3, r4, r5: bit 255 of t' cleared in t3, and
// k = (b AND d0) + d0, rax = (b AND d1) + d1 for that bit b (the low limbs
// of b * d + d, each below 2^61).
#define FCMP_HS_SPLIT_AT_255  \
  "movq %[t3], %[k]\n\t"      \
  "sarq $63, %[k]\n\t"        \
  "btrq $63, %[t3]\n\t"       \
  "movabsq %[d1], %%rdx\n\t"  \
  "movq %[k], %%rax\n\t"      \
  "andq %%rdx, %%rax\n\t"     \
  "addq %%rdx, %%rax\n\t"     \
  "movabsq %[d0], %%rdx\n\t"  \
  "andq %%rdx, %[k]\n\t"      \
  "addq %%rdx, %[k]\n\t"

// From v = u + d in t0..t3: v - d into t4..t7; bit 255 of v cleared in t3,
// and v - d taken back when that bit was clear.
#define FCMP_HS_FINAL_SELECTION     \
  "movabsq %[d0], %%rax\n\t"        \
  "movq %[t0], %[t4]\n\t"           \
  "subq %%rax, %[t4]\n\t"           \
  "movabsq %[d1], %%rax\n\t"        \
  "movq %[t1], %[t5]\n\t"           \
  "sbbq %%rax, %[t5]\n\t"           \
  "movq %[t2], %[t6]\n\t"           \
  "sbbq $0, %[t6]\n\t"              \
  "movq %[t3], %[t7]\n\t"           \
  "sbbq $0, %[t7]\n\t"              \
  "btrq $63, %[t3]\n\t"             \
  "cmovncq %[t4], %[t0]\n\t"        \
  "cmovncq %[t5], %[t1]\n\t"        \
  "cmovncq %[t6], %[t2]\n\t"        \
  "cmovncq %[t7], %[t3]\n\t"

#define FCMP_HS_REDUCE_OPERANDS                                                                           \
  : [t0] "+r"(t0), [t1] "+r"(t1), [t2] "+r"(t2), [t3] "+r"(t3), [t4] "+r"(t4), [t5] "+r"(t5),             \
    [t6] "+r"(t6), [t7] "+r"(t7), [r4] "=&r"(r4), [r5] "=&r"(r5), [k] "=&r"(k)                             \
  : [c0] "n"(kTwoD0), [c1] "n"(kTwoD1), [d0] "n"(kD0), [d1] "n"(kD1)                                     \
  : "rax", "rdx", "cc"

// (t0 + t1 2^64 + ... + t7 2^448) mod q, canonical.
inline U256 reduce_words_baseline(uint64_t t0, uint64_t t1, uint64_t t2, uint64_t t3, uint64_t t4, uint64_t t5,
                                  uint64_t t6, uint64_t t7) {
  uint64_t r4, r5, k;
  __asm__(
      // t' = lo + hi * 2d: the row of 2d's low limb into t0..t3 and r4,
      "movq %[t4], %%rax\n\t"
      "movabsq %[c0], %%rdx\n\t"
      "mulq %%rdx\n\t"
      "addq %%rax, %[t0]\n\t"
      "adcq $0, %%rdx\n\t"
      "movq %%rdx, %[k]\n\t"
      FCMP_HS_ROW_STEP(t5, c0, t1)
      FCMP_HS_ROW_STEP(t6, c0, t2)
      FCMP_HS_ROW_STEP(t7, c0, t3)
      "movq %%rdx, %[r4]\n\t"
      // then the row of its high limb into t1..t3, r4 and r5.
      "movq %[t4], %%rax\n\t"
      "movabsq %[c1], %%rdx\n\t"
      "mulq %%rdx\n\t"
      "addq %%rax, %[t1]\n\t"
      "adcq $0, %%rdx\n\t"
      "movq %%rdx, %[k]\n\t"
      FCMP_HS_ROW_STEP(t5, c1, t2)
      FCMP_HS_ROW_STEP(t6, c1, t3)
      FCMP_HS_ROW_STEP(t7, c1, r4)
      "movq %%rdx, %[r5]\n\t"
      FCMP_HS_SPLIT_AT_255
      "addq %[k], %[t0]\n\t"
      "adcq %%rax, %[t1]\n\t"
      "adcq $0, %[t2]\n\t"
      "adcq $0, %[t3]\n\t"
      // v = that + (r4 + r5 2^64) * 2d: r4 c0 in t4, t5; r4 c1 + r5 c0
      // (below 2^127) in t6, t7; r5 c1 in rax, rdx.
      "movq %[r4], %%rax\n\t"
      "movabsq %[c0], %%rdx\n\t"
      "mulq %%rdx\n\t"
      "movq %%rax, %[t4]\n\t"
      "movq %%rdx, %[t5]\n\t"
      "movq %[r4], %%rax\n\t"
      "movabsq %[c1], %%rdx\n\t"
      "mulq %%rdx\n\t"
      "movq %%rax, %[t6]\n\t"
      "movq %%rdx, %[t7]\n\t"
      "movq %[r5], %%rax\n\t"
      "movabsq %[c0], %%rdx\n\t"
      "mulq %%rdx\n\t"
      "addq %%rax, %[t6]\n\t"
      "adcq %%rdx, %[t7]\n\t"
      "movq %[r5], %%rax\n\t"
      "movabsq %[c1], %%rdx\n\t"
      "mulq %%rdx\n\t"
      "addq %[t4], %[t0]\n\t"
      "adcq %[t5], %[t1]\n\t"
      "adcq %%rax, %[t2]\n\t"
      "adcq %%rdx, %[t3]\n\t"
      "addq %[t6], %[t1]\n\t"
      "adcq %[t7], %[t2]\n\t"
      "adcq $0, %[t3]\n\t"
      FCMP_HS_FINAL_SELECTION
      FCMP_HS_REDUCE_OPERANDS);
  U256 r;
  r.limbs[0] = t0;
  r.limbs[1] = t1;
  r.limbs[2] = t2;
  r.limbs[3] = t3;
  return r;
}

// The same with mulx: each row of 2d puts low halves on the CF chain and
// high halves on the OF chain.
[[gnu::always_inline]] inline U256 reduce_words_adx(uint64_t t0, uint64_t t1, uint64_t t2, uint64_t t3,
                                                     uint64_t t4, uint64_t t5, uint64_t t6, uint64_t t7) {
  uint64_t r4, r5, k;
  __asm__(
      // t' = lo + hi * 2d: the row of 2d's low limb (k takes high halves),
      "movabsq %[c0], %%rdx\n\t"
      "xorl %%eax, %%eax\n\t"
      "mulxq %[t4], %%rax, %[k]\n\t"
      "adcxq %%rax, %[t0]\n\t"
      "adoxq %[k], %[t1]\n\t"
      "mulxq %[t5], %%rax, %[k]\n\t"
      "adcxq %%rax, %[t1]\n\t"
      "adoxq %[k], %[t2]\n\t"
      "mulxq %[t6], %%rax, %[k]\n\t"
      "adcxq %%rax, %[t2]\n\t"
      "adoxq %[k], %[t3]\n\t"
      "mulxq %[t7], %%rax, %[r4]\n\t"
      "adcxq %%rax, %[t3]\n\t"
      "movl $0, %%eax\n\t"
      "adoxq %%rax, %[r4]\n\t"
      "adcxq %%rax, %[r4]\n\t"
      // then the row of its high limb, one limb up.
      "movabsq %[c1], %%rdx\n\t"
      "xorl %%eax, %%eax\n\t"
      "mulxq %[t4], %%rax, %[k]\n\t"
      "adcxq %%rax, %[t1]\n\t"
      "adoxq %[k], %[t2]\n\t"
      "mulxq %[t5], %%rax, %[k]\n\t"
      "adcxq %%rax, %[t2]\n\t"
      "adoxq %[k], %[t3]\n\t"
      "mulxq %[t6], %%rax, %[k]\n\t"
      "adcxq %%rax, %[t3]\n\t"
      "adoxq %[k], %[r4]\n\t"
      "mulxq %[t7], %%rax, %[r5]\n\t"
      "adcxq %%rax, %[r4]\n\t"
      "movl $0, %%eax\n\t"
      "adoxq %%rax, %[r5]\n\t"
      "adcxq %%rax, %[r5]\n\t"
      FCMP_HS_SPLIT_AT_255
      // v = t0..t3 + (r4 + r5 2^64) * 2d + (k + rax 2^64): r4 c1 + r5 c0 +
      // rax (below 2^127) in t4, t5 and k on the OF chain; r4 c0 (t6, t7)
      // and r5 c1 (r4, rax) on the CF chain.
      "movabsq %[c1], %%rdx\n\t"
      "mulxq %[r4], %[t4], %[t5]\n\t"
      "addq %%rax, %[t4]\n\t"
      "adcq $0, %[t5]\n\t"
      "movabsq %[c0], %%rdx\n\t"
      "mulxq %[r5], %%rax, %[t6]\n\t"
      "addq %%rax, %[t4]\n\t"
      "adcq %[t6], %[t5]\n\t"
      "mulxq %[r4], %[t6], %[t7]\n\t"
      "movabsq %[c1], %%rdx\n\t"
      "mulxq %[r5], %[r4], %%rax\n\t"
      "xorl %k[r5], %k[r5]\n\t"
      "adcxq %[t6], %[t0]\n\t"
      "adoxq %[k], %[t0]\n\t"
      "adcxq %[t7], %[t1]\n\t"
      "adoxq %[t4], %[t1]\n\t"
      "adcxq %[r4], %[t2]\n\t"
      "adoxq %[t5], %[t2]\n\t"
      "adcxq %%rax, %[t3]\n\t"
      "adoxq %[r5], %[t3]\n\t"
      FCMP_HS_FINAL_SELECTION
      FCMP_HS_REDUCE_OPERANDS);
  U256 r;
  r.limbs[0] = t0;
  r.limbs[1] = t1;
  r.limbs[2] = t2;
  r.limbs[3] = t3;
  return r;
}

// a * b mod q: the 512-bit product by product scanning (column k sums
// a_i * b_j, i + j = k, into t_k, t_k+1, t_k+2), then the reduction.
inline U256 mul_baseline(const U256& x, const U256& y) {
  return fcmp::x86_64::mul_wide_baseline_then<reduce_words_baseline>(x, y);
}

// a^2 mod q: the cross products a_i * a_j (i < j) once, doubled, plus the
// squares a_i^2 at limbs 2i and 2i + 1; k carries between the squares.
inline U256 square_baseline(const U256& x) {
  uint64_t t0, t1, t2, t3, t4, t5, t6, t7, k;
  const uint64_t* a = x.limbs;
  __asm__(
      // Row a0: t1..t4.
      "movq 0(%[a]), %%rax\n\t"
      "mulq 8(%[a])\n\t"
      "movq %%rax, %[t1]\n\t"
      "movq %%rdx, %[t2]\n\t"
      "movq 0(%[a]), %%rax\n\t"
      "mulq 16(%[a])\n\t"
      "addq %%rax, %[t2]\n\t"
      "adcq $0, %%rdx\n\t"
      "movq %%rdx, %[t3]\n\t"
      "movq 0(%[a]), %%rax\n\t"
      "mulq 24(%[a])\n\t"
      "addq %%rax, %[t3]\n\t"
      "adcq $0, %%rdx\n\t"
      "movq %%rdx, %[t4]\n\t"
      // Row a1 from limb 3: t3..t5.
      "movq 8(%[a]), %%rax\n\t"
      "mulq 16(%[a])\n\t"
      "addq %%rax, %[t3]\n\t"
      "adcq $0, %%rdx\n\t"
      "movq %%rdx, %[k]\n\t"
      "movq 8(%[a]), %%rax\n\t"
      "mulq 24(%[a])\n\t"
      "addq %[k], %%rax\n\t"
      "adcq $0, %%rdx\n\t"
      "addq %%rax, %[t4]\n\t"
      "adcq $0, %%rdx\n\t"
      "movq %%rdx, %[t5]\n\t"
      // Row a2 from limb 5: t5, t6.
      "movq 16(%[a]), %%rax\n\t"
      "mulq 24(%[a])\n\t"
      "addq %%rax, %[t5]\n\t"
      "adcq $0, %%rdx\n\t"
      "movq %%rdx, %[t6]\n\t"
      FCMP_MUL_WIDE_DOUBLE_CROSS_SUM
      // The squares.
      "movq 0(%[a]), %%rax\n\t"
      "mulq %%rax\n\t"
      "movq %%rax, %[t0]\n\t"
      "movq %%rdx, %[k]\n\t"
      "movq 8(%[a]), %%rax\n\t"
      "mulq %%rax\n\t"
      "addq %[k], %[t1]\n\t"
      "adcq %%rax, %[t2]\n\t"
      "adcq %%rdx, %[t3]\n\t"
      "movl $0, %k[k]\n\t"
      "adcq $0, %[k]\n\t"
      "movq 16(%[a]), %%rax\n\t"
      "mulq %%rax\n\t"
      "addq %[k], %%rax\n\t"
      "adcq $0, %%rdx\n\t"
      "addq %%rax, %[t4]\n\t"
      "adcq %%rdx, %[t5]\n\t"
      "movl $0, %k[k]\n\t"
      "adcq $0, %[k]\n\t"
      "movq 24(%[a]), %%rax\n\t"
      "mulq %%rax\n\t"
      "addq %[k], %%rax\n\t"
      "adcq $0, %%rdx\n\t"
      "addq %%rax, %[t6]\n\t"
      "adcq %%rdx, %[t7]\n\t"
      : [t0] "=&r"(t0), [t1] "=&r"(t1), [t2] "=&r"(t2), [t3] "=&r"(t3), [t4] "=&r"(t4), [t5] "=&r"(t5),
        [t6] "=&r"(t6), [t7] "=&r"(t7), [k] "=&r"(k)
      : [a] "r"(a) FCMP_X86_64_READS(x)
      : FCMP_X86_64_CLOBBERS("rax", "rdx", "cc"));
  return reduce_words_baseline(t0, t1, t2, t3, t4, t5, t6, t7);
}

// a * b mod q: the 512-bit product row by row with mulx, then the reduction.
[[gnu::always_inline]] inline U256 mul_adx(const U256& x, const U256& y) {
  return fcmp::x86_64::mul_wide_adx_then<reduce_words_adx>(x, y);
}

// a^2 mod q with mulx: the cross products, doubled by a shift chain, then
// the squares added by a second chain that trails it limb by limb. The
// operand comes in registers (a chain of squarings then never passes through
// memory); a0's register takes t0 once a0 is last read.
[[gnu::always_inline]] inline U256 square_adx(const U256& x) {
  uint64_t t0 = x.limbs[0];
  const uint64_t a1 = x.limbs[1], a2 = x.limbs[2], a3 = x.limbs[3];
  uint64_t t1, t2, t3, t4, t5, t6, t7, k;
  __asm__(
      // Row a0: t1..t4.
      "movq %[t0], %%rdx\n\t"
      "mulxq %[a1], %[t1], %[t2]\n\t"
      "mulxq %[a2], %%rax, %[t3]\n\t"
      "addq %%rax, %[t2]\n\t"
      "mulxq %[a3], %%rax, %[t4]\n\t"
      "adcq %%rax, %[t3]\n\t"
      "adcq $0, %[t4]\n\t"
      // Row a1 from limb 3: t3..t5.
      "movq %[a1], %%rdx\n\t"
      "xorl %k[t5], %k[t5]\n\t"
      "mulxq %[a2], %%rax, %[k]\n\t"
      "adcxq %%rax, %[t3]\n\t"
      "adoxq %[k], %[t4]\n\t"
      "mulxq %[a3], %%rax, %[k]\n\t"
      "adcxq %%rax, %[t4]\n\t"
      "adoxq %[k], %[t5]\n\t"
      "movl $0, %%eax\n\t"
      "adcxq %%rax, %[t5]\n\t"
      // Row a2 from limb 5: t5, t6.
      "movq %[a2], %%rdx\n\t"
      "mulxq %[a3], %%rax, %[t6]\n\t"
      "addq %%rax, %[t5]\n\t"
      "adcq $0, %[t6]\n\t"
      FCMP_MUL_WIDE_DOUBLE_CROSS_SUM
      // The squares a_i^2 at limbs 2i and 2i + 1.
      "movq %[t0], %%rdx\n\t"
      "mulxq %%rdx, %[t0], %[k]\n\t"
      "addq %[k], %[t1]\n\t"
      "movq %[a1], %%rdx\n\t"
      "mulxq %%rdx, %%rax, %[k]\n\t"
      "adcq %%rax, %[t2]\n\t"
      "adcq %[k], %[t3]\n\t"
      "movq %[a2], %%rdx\n\t"
      "mulxq %%rdx, %%rax, %[k]\n\t"
      "adcq %%rax, %[t4]\n\t"
      "adcq %[k], %[t5]\n\t"
      "movq %[a3], %%rdx\n\t"
      "mulxq %%rdx, %%rax, %[k]\n\t"
      "adcq %%rax, %[t6]\n\t"
      "adcq %[k], %[t7]\n\t"
      : [t0] "+r"(t0), [t1] "=&r"(t1), [t2] "=&r"(t2), [t3] "=&r"(t3), [t4] "=&r"(t4), [t5] "=&r"(t5),
        [t6] "=&r"(t6), [t7] "=&r"(t7), [k] "=&r"(k)
      : [a1] "r"(a1), [a2] "r"(a2), [a3] "r"(a3)
      : "rax", "rdx", "cc");
  return reduce_words_adx(t0, t1, t2, t3, t4, t5, t6, t7);
}

#undef FCMP_HS_ROW_STEP
#undef FCMP_HS_SPLIT_AT_255
#undef FCMP_HS_FINAL_SELECTION
#undef FCMP_HS_REDUCE_OPERANDS

using fcmp::x86_64::cpu_has_adx;

// The baseline family out of line, its operands passed as scalar limbs: the
// caller's values then never need an address, so they stay in registers on
// the mulx path.
[[gnu::noinline]] inline U256 mul_baseline_limbs(uint64_t a0, uint64_t a1, uint64_t a2, uint64_t a3, uint64_t b0,
                                                 uint64_t b1, uint64_t b2, uint64_t b3) {
  U256 a, b;
  a.limbs[0] = a0, a.limbs[1] = a1, a.limbs[2] = a2, a.limbs[3] = a3;
  b.limbs[0] = b0, b.limbs[1] = b1, b.limbs[2] = b2, b.limbs[3] = b3;
  return mul_baseline(a, b);
}
[[gnu::noinline]] inline U256 square_baseline_limbs(uint64_t a0, uint64_t a1, uint64_t a2, uint64_t a3) {
  U256 a;
  a.limbs[0] = a0, a.limbs[1] = a1, a.limbs[2] = a2, a.limbs[3] = a3;
  return square_baseline(a);
}

// The limbs of a for the out-of-line calls, loaded by an assembly block: the
// compiler then cannot merge these loads with the mulx path's own and hoist
// them above the dispatch into the registers the call wants, which would cost
// the mulx path a chain of register moves.
[[gnu::always_inline]] inline void limbs_for_call(const U256& a, uint64_t& l0, uint64_t& l1, uint64_t& l2,
                                                  uint64_t& l3) {
  __asm__("movq %[a0], %[l0]\n\t"
          "movq %[a1], %[l1]\n\t"
          "movq %[a2], %[l2]\n\t"
          "movq %[a3], %[l3]\n\t"
          : [l0] "=&r"(l0), [l1] "=&r"(l1), [l2] "=&r"(l2), [l3] "=&r"(l3)
          : [a0] "rm"(a.limbs[0]), [a1] "rm"(a.limbs[1]), [a2] "rm"(a.limbs[2]), [a3] "rm"(a.limbs[3]));
}

// r with its limbs moved into general registers. Joined with the inline
// mulx path, an out-of-line result would otherwise lead the compiler to carry
// the common value in vector registers, which costs the mulx path several
// cycles per operation.
[[gnu::always_inline]] inline U256 in_general_registers(U256 r) {
  __asm__("" : "+r"(r.limbs[0]), "+r"(r.limbs[1]), "+r"(r.limbs[2]), "+r"(r.limbs[3]));
  return r;
}

// The baseline family as the dispatch calls it: out of line, with the
// operands' limbs loaded for the call and the result back in general
// registers.
[[gnu::always_inline]] inline U256 mul_baseline_out_of_line(const U256& a, const U256& b) {
  uint64_t a0, a1, a2, a3, b0, b1, b2, b3;
  limbs_for_call(a, a0, a1, a2, a3);
  limbs_for_call(b, b0, b1, b2, b3);
  return in_general_registers(mul_baseline_limbs(a0, a1, a2, a3, b0, b1, b2, b3));
}
[[gnu::always_inline]] inline U256 square_baseline_out_of_line(const U256& a) {
  uint64_t a0, a1, a2, a3;
  limbs_for_call(a, a0, a1, a2, a3);
  return in_general_registers(square_baseline_limbs(a0, a1, a2, a3));
}

// a * b mod q, a^2 mod q for any 256-bit a, b and v mod q for any 512-bit v.
// Both families give the same results, so the CPU's features pick.
[[gnu::always_inline]] inline U256 mul(const U256& a, const U256& b) {
  return fcmp::x86_64::cpu_has_adx() ? mul_adx(a, b) : mul_baseline_out_of_line(a, b);
}
[[gnu::always_inline]] inline U256 square(const U256& a) {
  return fcmp::x86_64::cpu_has_adx() ? square_adx(a) : square_baseline_out_of_line(a);
}
inline U256 reduce_wide(const U512& v) {
  const Limb* w = v.limbs;
  return fcmp::x86_64::cpu_has_adx() ? reduce_words_adx(w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7])
                                  : reduce_words_baseline(w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]);
}

// In the additive kernels below the result registers are early-clobbered
// ("+&r"): they are written before the last operand limb is read, so no
// operand may share one, even when the compiler knows the values equal.

// The limbs of q that do not fit a sign-extended 32-bit immediate (the third
// limb is all ones), and the top limb of 2^256 - q = 2^255 + d, whose two low
// limbs are d's.
inline constexpr uint64_t kQ0 = 0xf9850b68df11df53, kQ1 = 0xf735481d1969f317, kQ3 = 0x7fffffffffffffff;
inline constexpr uint64_t kTop = uint64_t{1} << 63;

// From a 256-bit s in r0..r3 and the limbs of 2^256 - q in s0..s3:
// s + 2^256 - q = s - q mod 2^256 into s0..s3, taken when that carries, that
// is when s - q does not borrow, so any s below 2q comes out reduced. The
// constants come in the result registers, so the block needs eight.
#define FCMP_HS_SUBTRACT_Q_UNLESS_BORROW \
  "addq %[r0], %[s0]\n\t"                \
  "adcq %[r1], %[s1]\n\t"                \
  "adcq %[r2], %[s2]\n\t"                \
  "adcq %[r3], %[s3]\n\t"                \
  "cmovcq %[s0], %[r0]\n\t"              \
  "cmovcq %[s1], %[r1]\n\t"              \
  "cmovcq %[s2], %[r2]\n\t"              \
  "cmovcq %[s3], %[r3]\n\t"

#define FCMP_HS_SUBTRACT_Q_OPERANDS                                                                 \
  : [r0] "+&r"(r0), [r1] "+&r"(r1), [r2] "+&r"(r2), [r3] "+&r"(r3), [s0] "+&r"(s0), [s1] "+&r"(s1), \
    [s2] "+&r"(s2), [s3] "+&r"(s3)

// The U256 of four limbs, lowest first.
inline U256 from_words(uint64_t r0, uint64_t r1, uint64_t r2, uint64_t r3) {
  U256 r;
  r.limbs[0] = r0;
  r.limbs[1] = r1;
  r.limbs[2] = r2;
  r.limbs[3] = r3;
  return r;
}

// s = a + b mod 2^256 (a carry out of 256 bits is dropped), then s - q
// unless that borrows: (a + b) mod q for a, b below q. Other operands get
// exactly what the portable addition gives them.
[[gnu::always_inline]] inline U256 add(const U256& a, const U256& b) {
  uint64_t r0 = a.limbs[0], r1 = a.limbs[1], r2 = a.limbs[2], r3 = a.limbs[3];
  uint64_t s0 = kD0, s1 = kD1, s2 = 0, s3 = kTop;
  __asm__("addq %[b0], %[r0]\n\t"
          "adcq %[b1], %[r1]\n\t"
          "adcq %[b2], %[r2]\n\t"
          "adcq %[b3], %[r3]\n\t"
          FCMP_HS_SUBTRACT_Q_UNLESS_BORROW
          FCMP_HS_SUBTRACT_Q_OPERANDS
          : [b0] "rm"(b.limbs[0]), [b1] "rm"(b.limbs[1]), [b2] "rm"(b.limbs[2]), [b3] "rm"(b.limbs[3])
          : "cc");
  return from_words(r0, r1, r2, r3);
}

// add(a, a).
[[gnu::always_inline]] inline U256 double_(const U256& a) {
  uint64_t r0 = a.limbs[0], r1 = a.limbs[1], r2 = a.limbs[2], r3 = a.limbs[3];
  uint64_t s0 = kD0, s1 = kD1, s2 = 0, s3 = kTop;
  __asm__("addq %[r0], %[r0]\n\t"
          "adcq %[r1], %[r1]\n\t"
          "adcq %[r2], %[r2]\n\t"
          "adcq %[r3], %[r3]\n\t"
          FCMP_HS_SUBTRACT_Q_UNLESS_BORROW
          FCMP_HS_SUBTRACT_Q_OPERANDS
          :
          : "cc");
  return from_words(r0, r1, r2, r3);
}

#undef FCMP_HS_SUBTRACT_Q_UNLESS_BORROW
#undef FCMP_HS_SUBTRACT_Q_OPERANDS

// t = a - b mod 2^256, plus q AND the borrow mask, mod 2^256: (a - b) mod q
// for a, b below q, and the portable subtraction's result for any operands.
// The masked limbs of q are q0 AND m, q1 AND m, m and m >> 1.
[[gnu::always_inline]] inline U256 sub(const U256& a, const U256& b) {
  uint64_t r0 = a.limbs[0], r1 = a.limbs[1], r2 = a.limbs[2], r3 = a.limbs[3];
  uint64_t m, l0 = kQ0, l1 = kQ1, l3;
  __asm__("xorl %k[m], %k[m]\n\t"
          "subq %[b0], %[r0]\n\t"
          "sbbq %[b1], %[r1]\n\t"
          "sbbq %[b2], %[r2]\n\t"
          "sbbq %[b3], %[r3]\n\t"
          "sbbq $0, %[m]\n\t"
          "andq %[m], %[l0]\n\t"
          "andq %[m], %[l1]\n\t"
          "movq %[m], %[l3]\n\t"
          "shrq $1, %[l3]\n\t"
          "addq %[l0], %[r0]\n\t"
          "adcq %[l1], %[r1]\n\t"
          "adcq %[m], %[r2]\n\t"
          "adcq %[l3], %[r3]\n\t"
          : [r0] "+&r"(r0), [r1] "+&r"(r1), [r2] "+&r"(r2), [r3] "+&r"(r3), [m] "=&r"(m), [l0] "+&r"(l0),
            [l1] "+&r"(l1), [l3] "=&r"(l3)
          : [b0] "rm"(b.limbs[0]), [b1] "rm"(b.limbs[1]), [b2] "rm"(b.limbs[2]), [b3] "rm"(b.limbs[3])
          : "cc");
  return from_words(r0, r1, r2, r3);
}

// q - a mod 2^256, and 0 for a = 0: (-a) mod q for a below q, and the
// portable negation's result for any a. The OR of a's limbs is zero exactly
// when a is, so it is the zero that cmovz moves in.
[[gnu::always_inline]] inline U256 negate(const U256& a) {
  uint64_t r0 = kQ0, r1 = kQ1, r2 = ~uint64_t{0}, r3 = kQ3, z;
  __asm__("subq %[a0], %[r0]\n\t"
          "sbbq %[a1], %[r1]\n\t"
          "sbbq %[a2], %[r2]\n\t"
          "sbbq %[a3], %[r3]\n\t"
          "movq %[a0], %[z]\n\t"
          "orq %[a1], %[z]\n\t"
          "orq %[a2], %[z]\n\t"
          "orq %[a3], %[z]\n\t"
          "cmovzq %[z], %[r0]\n\t"
          "cmovzq %[z], %[r1]\n\t"
          "cmovzq %[z], %[r2]\n\t"
          "cmovzq %[z], %[r3]\n\t"
          : [r0] "+&r"(r0), [r1] "+&r"(r1), [r2] "+&r"(r2), [r3] "+&r"(r3), [z] "=&r"(z)
          : [a0] "rm"(a.limbs[0]), [a1] "rm"(a.limbs[1]), [a2] "rm"(a.limbs[2]), [a3] "rm"(a.limbs[3])
          : "cc");
  return from_words(r0, r1, r2, r3);
}

}  // namespace fcmp::helioselene_field::x86_64
