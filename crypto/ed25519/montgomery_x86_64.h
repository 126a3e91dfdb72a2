// x86-64 kernels of the Montgomery product, addition and subtraction modulo
// p = 2^255 - 19 (64-bit limbs only). They compute exactly what the portable
// code of montgomery.h computes, with the same closed form of the reduction;
// compilers keep too few of the carry chains in flags to come close on their
// own.
//
// Two families: one of baseline x86-64 instructions (mul, adc, sbb, shrd,
// cmov), and one for CPUs with BMI2 and ADX, whose mulx leaves the flags
// alone so that adcx and adox can run two carry chains at once. The products
// pick one by the CPU's features (a public fact, tested per call). cmov
// selects without a branch; nothing branches on or indexes memory by a value.
// Every block uses at most 14 general registers, so it also builds with a
// frame pointer.
#pragma once

#include <cstdint>

#include "crypto/ed25519/cpu_x86_64.h"
#include "crypto/ed25519/mul_wide_x86_64.h"
#include "crypto/ed25519/uint.h"

namespace fcmp::field25519::x86_64 {

static_assert(sizeof(Limb) == 8 && U256::kLimbs == 4);

// rax * constant, then added into (lo, hi, top) or (lo, hi).
#define FCMP_F25519_CONST_STEP(t, k, lo, hi, top) \
  "movq %[" #t "], %%rax\n\t"                     \
  "movabsq $" #k ", %%rdx\n\t"                    \
  "mulq %%rdx\n\t"                                \
  "addq %%rax, %[" #lo "]\n\t"                    \
  "adcq %%rdx, %[" #hi "]\n\t"                    \
  "adcq $0, %[" #top "]\n\t"
#define FCMP_F25519_CONST_LAST(t, k, lo, hi) \
  "movq %[" #t "], %%rax\n\t"                \
  "movabsq $" #k ", %%rdx\n\t"               \
  "mulq %%rdx\n\t"                           \
  "addq %%rax, %[" #lo "]\n\t"               \
  "adcq %%rdx, %[" #hi "]\n\t"
// Low half of t * constant added into m3.
#define FCMP_F25519_CONST_LOW(t, k)  \
  "movabsq $" #k ", %%rax\n\t"       \
  "imulq %[" #t "], %%rax\n\t"       \
  "addq %%rax, %[m3]\n\t"

// From m = m0..m3 and t: t1 = c, t0 = top limb of t_lo + bit0(t) * 2^255,
// rdx = h, then V = t_hi + (m >> 1) + c - h with bit 256 in t2, and V or
// V - p left in t4..t7.
#define FCMP_F25519_REDUCE_TAIL \
  /* t1 = c = bit0(t) & bit255(t); t0 = top limb of t_lo + bit0(t) * 2^255. */ \
  "movq %[t3], %[t1]\n\t" \
  "shrq $63, %[t1]\n\t" \
  "andq %[t0], %[t1]\n\t" \
  "shlq $63, %[t0]\n\t" \
  "addq %[t3], %[t0]\n\t" \
  /* rdx = h = hi(19 * m3) + (t0 < lo(19 * m3)). */ \
  "movq %[m3], %%rax\n\t" \
  "movl $19, %%edx\n\t" \
  "mulq %%rdx\n\t" \
  "cmpq %%rax, %[t0]\n\t" \
  "adcq $0, %%rdx\n\t" \
  /* m >>= 1 */ \
  "shrdq $1, %[m1], %[m0]\n\t" \
  "shrdq $1, %[m2], %[m1]\n\t" \
  "shrdq $1, %[m3], %[m2]\n\t" \
  "shrq $1, %[m3]\n\t" \
  /* (t2, t7..t4) = t_hi + m + c - h */ \
  "movl $0, %k[t2]\n\t" \
  "btl $0, %k[t1]\n\t" \
  "adcq %[m0], %[t4]\n\t" \
  "adcq %[m1], %[t5]\n\t" \
  "adcq %[m2], %[t6]\n\t" \
  "adcq %[m3], %[t7]\n\t" \
  "adcq $0, %[t2]\n\t" \
  "subq %%rdx, %[t4]\n\t" \
  "sbbq $0, %[t5]\n\t" \
  "sbbq $0, %[t6]\n\t" \
  "sbbq $0, %[t7]\n\t" \
  "sbbq $0, %[t2]\n\t" \
  /* m = V - p; keep V when that borrows out of bit 256. */ \
  "movq %[t4], %[m0]\n\t" \
  "movq %[t5], %[m1]\n\t" \
  "movq %[t6], %[m2]\n\t" \
  "movq %[t7], %[m3]\n\t" \
  "movabsq $0x7fffffffffffffff, %%rax\n\t" \
  "subq $-19, %[m0]\n\t" \
  "sbbq $-1, %[m1]\n\t" \
  "sbbq $-1, %[m2]\n\t" \
  "sbbq %%rax, %[m3]\n\t" \
  "sbbq $0, %[t2]\n\t" \
  "cmovncq %[m0], %[t4]\n\t" \
  "cmovncq %[m1], %[t5]\n\t" \
  "cmovncq %[m2], %[t6]\n\t" \
  "cmovncq %[m3], %[t7]\n\t"

// The reduction of the 512-bit t0..t7 (see montgomery_reduction_generic):
// m = t_lo * (-p^-1) mod 2^256 by product scanning, then
// V = t_hi + (m >> 1) + c - h and the conditional subtraction of p.
// The result is left in t4..t7.
inline U256 reduce_words_baseline(uint64_t t0, uint64_t t1, uint64_t t2, uint64_t t3, uint64_t t4, uint64_t t5,
                         uint64_t t6, uint64_t t7) {
  uint64_t m0, m1, m2, m3;
  __asm__(
      // m, columns 0 to 2 in full, column 3 by its low halves.
      "movq %[t0], %%rax\n\t"
      "movabsq $0x86bca1af286bca1b, %%rdx\n\t"
      "mulq %%rdx\n\t"
      "movq %%rax, %[m0]\n\t"
      "movq %%rdx, %[m1]\n\t"
      "xorl %k[m2], %k[m2]\n\t"
      "xorl %k[m3], %k[m3]\n\t"
      FCMP_F25519_CONST_STEP(t0, 0xbca1af286bca1af2, m1, m2, m3)
      FCMP_F25519_CONST_STEP(t1, 0x86bca1af286bca1b, m1, m2, m3)
      FCMP_F25519_CONST_LAST(t0, 0xa1af286bca1af286, m2, m3)
      FCMP_F25519_CONST_LAST(t1, 0xbca1af286bca1af2, m2, m3)
      FCMP_F25519_CONST_LAST(t2, 0x86bca1af286bca1b, m2, m3)
      FCMP_F25519_CONST_LOW(t0, 0x2f286bca1af286bc)
      FCMP_F25519_CONST_LOW(t1, 0xa1af286bca1af286)
      FCMP_F25519_CONST_LOW(t2, 0xbca1af286bca1af2)
      FCMP_F25519_CONST_LOW(t3, 0x86bca1af286bca1b)
      FCMP_F25519_REDUCE_TAIL
      : [t0] "+r"(t0), [t1] "+r"(t1), [t2] "+r"(t2), [t3] "+r"(t3), [t4] "+r"(t4), [t5] "+r"(t5),
        [t6] "+r"(t6), [t7] "+r"(t7), [m0] "=&r"(m0), [m1] "=&r"(m1), [m2] "=&r"(m2), [m3] "=&r"(m3)
      :
      : "rax", "rdx", "cc");
  U256 r;
  r.limbs[0] = t4;
  r.limbs[1] = t5;
  r.limbs[2] = t6;
  r.limbs[3] = t7;
  return r;
}

// a * b by product scanning: column k sums a_i * b_j, i + j = k, into the
// accumulator (t_k, t_k+1, t_k+2).
inline U256 montgomery_mul_baseline(const U256& x, const U256& y) {
  return fcmp::x86_64::mul_wide_baseline_then<reduce_words_baseline>(x, y);
}

// a * a: the cross products a_i * a_j (i < j) once, doubled, plus the
// squares a_i^2 at limbs 2i and 2i + 1. The cross sum stays below 2^448.
inline U256 montgomery_square_baseline(const U256& x) {
  uint64_t t0, t1, t2, t3, t4, t5, t6, t7, c;
  const uint64_t* a = x.limbs;
  __asm__(
      "movq 0(%[a]), %%rax\n\t"
      "mulq 8(%[a])\n\t"
      "movq %%rax, %[t1]\n\t"
      "movq %%rdx, %[t2]\n\t"
      "xorl %k[t3], %k[t3]\n\t"
      "movq 0(%[a]), %%rax\n\t"
      "mulq 16(%[a])\n\t"
      "addq %%rax, %[t2]\n\t"
      "adcq %%rdx, %[t3]\n\t"
      "xorl %k[t4], %k[t4]\n\t"
      "xorl %k[t5], %k[t5]\n\t"
      "movq 0(%[a]), %%rax\n\t"
      "mulq 24(%[a])\n\t"
      "addq %%rax, %[t3]\n\t"
      "adcq %%rdx, %[t4]\n\t"
      "adcq $0, %[t5]\n\t"
      "movq 8(%[a]), %%rax\n\t"
      "mulq 16(%[a])\n\t"
      "addq %%rax, %[t3]\n\t"
      "adcq %%rdx, %[t4]\n\t"
      "adcq $0, %[t5]\n\t"
      "xorl %k[t6], %k[t6]\n\t"
      "movq 8(%[a]), %%rax\n\t"
      "mulq 24(%[a])\n\t"
      "addq %%rax, %[t4]\n\t"
      "adcq %%rdx, %[t5]\n\t"
      "adcq $0, %[t6]\n\t"
      "movq 16(%[a]), %%rax\n\t"
      "mulq 24(%[a])\n\t"
      "addq %%rax, %[t5]\n\t"
      "adcq %%rdx, %[t6]\n\t"
      FCMP_MUL_WIDE_DOUBLE_CROSS_SUM
      // Add the squares; c carries between them across the multiplications.
      "movq 0(%[a]), %%rax\n\t"
      "mulq %%rax\n\t"
      "movq %%rax, %[t0]\n\t"
      "movq %%rdx, %[c]\n\t"
      "movq 8(%[a]), %%rax\n\t"
      "mulq %%rax\n\t"
      "addq %[c], %[t1]\n\t"
      "adcq %%rax, %[t2]\n\t"
      "adcq %%rdx, %[t3]\n\t"
      "movl $0, %k[c]\n\t"
      "adcq $0, %[c]\n\t"
      "movq 16(%[a]), %%rax\n\t"
      "mulq %%rax\n\t"
      "btl $0, %k[c]\n\t"
      "adcq %%rax, %[t4]\n\t"
      "adcq %%rdx, %[t5]\n\t"
      "movl $0, %k[c]\n\t"
      "adcq $0, %[c]\n\t"
      "movq 24(%[a]), %%rax\n\t"
      "mulq %%rax\n\t"
      "btl $0, %k[c]\n\t"
      "adcq %%rax, %[t6]\n\t"
      "adcq %%rdx, %[t7]\n\t"
      : [t0] "=&r"(t0), [t1] "=&r"(t1), [t2] "=&r"(t2), [t3] "=&r"(t3), [t4] "=&r"(t4), [t5] "=&r"(t5),
        [t6] "=&r"(t6), [t7] "=&r"(t7), [c] "=&r"(c)
      : [a] "r"(a) FCMP_X86_64_READS(x)
      : FCMP_X86_64_CLOBBERS("rax", "rdx", "cc"));
  return reduce_words_baseline(t0, t1, t2, t3, t4, t5, t6, t7);
}

// The reduction with mulx: m by rows of the constant, each row's low-half
// product of the last limb taken first so that limb's register can hold the
// high halves of the row.
inline U256 reduce_words_adx(uint64_t t0, uint64_t t1, uint64_t t2, uint64_t t3, uint64_t t4, uint64_t t5,
                             uint64_t t6, uint64_t t7) {
  uint64_t m0, m1, m2, m3;
  __asm__(
      // Row n0: t0..t2 in full, t3 by its low half.
      "movabsq $0x86bca1af286bca1b, %%rdx\n\t"
      "mulxq %[t0], %[m0], %[m1]\n\t"
      "mulxq %[t1], %%rax, %[m2]\n\t"
      "addq %%rax, %[m1]\n\t"
      "mulxq %[t2], %%rax, %[m3]\n\t"
      "adcq %%rax, %[m2]\n\t"
      "adcq $0, %[m3]\n\t"
      "movq %[t3], %%rax\n\t"
      "imulq %%rdx, %%rax\n\t"
      "addq %%rax, %[m3]\n\t"
      // Row n1 at limb 1: t2's low half first, then t2 holds high halves.
      "movabsq $0xbca1af286bca1af2, %%rdx\n\t"
      "movq %[t2], %%rax\n\t"
      "imulq %%rdx, %%rax\n\t"
      "addq %%rax, %[m3]\n\t"
      "xorl %%eax, %%eax\n\t"
      "mulxq %[t0], %%rax, %[t2]\n\t"
      "adcxq %%rax, %[m1]\n\t"
      "adoxq %[t2], %[m2]\n\t"
      "mulxq %[t1], %%rax, %[t2]\n\t"
      "adcxq %%rax, %[m2]\n\t"
      "adoxq %[t2], %[m3]\n\t"
      "movl $0, %%eax\n\t"
      "adcxq %%rax, %[m3]\n\t"
      // Row n2 at limb 2: t1's low half first.
      "movabsq $0xa1af286bca1af286, %%rdx\n\t"
      "movq %[t1], %%rax\n\t"
      "imulq %%rdx, %%rax\n\t"
      "addq %%rax, %[m3]\n\t"
      "mulxq %[t0], %%rax, %[t1]\n\t"
      "addq %%rax, %[m2]\n\t"
      "adcq %[t1], %[m3]\n\t"
      // Row n3 at limb 3: t0's low half.
      "movabsq $0x2f286bca1af286bc, %%rax\n\t"
      "imulq %[t0], %%rax\n\t"
      "addq %%rax, %[m3]\n\t"
      FCMP_F25519_REDUCE_TAIL
      : [t0] "+r"(t0), [t1] "+r"(t1), [t2] "+r"(t2), [t3] "+r"(t3), [t4] "+r"(t4), [t5] "+r"(t5),
        [t6] "+r"(t6), [t7] "+r"(t7), [m0] "=&r"(m0), [m1] "=&r"(m1), [m2] "=&r"(m2), [m3] "=&r"(m3)
      :
      : "rax", "rdx", "cc");
  U256 r;
  r.limbs[0] = t4;
  r.limbs[1] = t5;
  r.limbs[2] = t6;
  r.limbs[3] = t7;
  return r;
}

// a * b row by row with mulx.
inline U256 montgomery_mul_adx(const U256& x, const U256& y) {
  return fcmp::x86_64::mul_wide_adx_then<reduce_words_adx>(x, y);
}

// a * a with mulx: the cross products, then doubling (OF chain) and the
// squares (CF chain) in one pass.
inline U256 montgomery_square_adx(const U256& x) {
  uint64_t t0, t1, t2, t3, t4, t5, t6, t7, z;
  const uint64_t* a = x.limbs;
  __asm__(
      "movq 0(%[a]), %%rdx\n\t"
      "mulxq 8(%[a]), %[t1], %[t2]\n\t"
      "mulxq 16(%[a]), %%rax, %[t3]\n\t"
      "addq %%rax, %[t2]\n\t"
      "mulxq 24(%[a]), %%rax, %[t4]\n\t"
      "adcq %%rax, %[t3]\n\t"
      "adcq $0, %[t4]\n\t"
      "movq 8(%[a]), %%rdx\n\t"
      "xorl %k[t5], %k[t5]\n\t"
      "mulxq 16(%[a]), %%rax, %[z]\n\t"
      "adcxq %%rax, %[t3]\n\t"
      "adoxq %[z], %[t4]\n\t"
      "mulxq 24(%[a]), %%rax, %[z]\n\t"
      "adcxq %%rax, %[t4]\n\t"
      "adoxq %[z], %[t5]\n\t"
      "movl $0, %%eax\n\t"
      "adcxq %%rax, %[t5]\n\t"
      "movq 16(%[a]), %%rdx\n\t"
      "mulxq 24(%[a]), %%rax, %[t6]\n\t"
      "addq %%rax, %[t5]\n\t"
      "adcq $0, %[t6]\n\t"
      "movq 0(%[a]), %%rdx\n\t"
      "xorl %k[t7], %k[t7]\n\t"
      "mulxq %%rdx, %[t0], %[z]\n\t"
      "adoxq %[t1], %[t1]\n\t"
      "adcxq %[z], %[t1]\n\t"
      "movq 8(%[a]), %%rdx\n\t"
      "mulxq %%rdx, %%rax, %[z]\n\t"
      "adoxq %[t2], %[t2]\n\t"
      "adcxq %%rax, %[t2]\n\t"
      "adoxq %[t3], %[t3]\n\t"
      "adcxq %[z], %[t3]\n\t"
      "movq 16(%[a]), %%rdx\n\t"
      "mulxq %%rdx, %%rax, %[z]\n\t"
      "adoxq %[t4], %[t4]\n\t"
      "adcxq %%rax, %[t4]\n\t"
      "adoxq %[t5], %[t5]\n\t"
      "adcxq %[z], %[t5]\n\t"
      "movq 24(%[a]), %%rdx\n\t"
      "mulxq %%rdx, %%rax, %[z]\n\t"
      "adoxq %[t6], %[t6]\n\t"
      "adcxq %%rax, %[t6]\n\t"
      "adoxq %[t7], %[t7]\n\t"
      "adcxq %[z], %[t7]\n\t"
      : [t0] "=&r"(t0), [t1] "=&r"(t1), [t2] "=&r"(t2), [t3] "=&r"(t3), [t4] "=&r"(t4), [t5] "=&r"(t5),
        [t6] "=&r"(t6), [t7] "=&r"(t7), [z] "=&r"(z)
      : [a] "r"(a) FCMP_X86_64_READS(x)
      : FCMP_X86_64_CLOBBERS("rax", "rdx", "cc"));
  return reduce_words_adx(t0, t1, t2, t3, t4, t5, t6, t7);
}

using fcmp::x86_64::cpu_has_adx;

inline U256 montgomery_reduction(const U512& t) {
  const Limb* w = t.limbs;
  return cpu_has_adx() ? reduce_words_adx(w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7])
                       : reduce_words_baseline(w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]);
}

inline U256 montgomery_mul(const U256& a, const U256& b) {
  return cpu_has_adx() ? montgomery_mul_adx(a, b) : montgomery_mul_baseline(a, b);
}

inline U256 montgomery_square(const U256& a) {
  return cpu_has_adx() ? montgomery_square_adx(a) : montgomery_square_baseline(a);
}

// (a + b) mod p: the sum, and the sum less p unless that borrows past the
// sum's carry.
inline U256 add_mod(const U256& x, const U256& y) {
  uint64_t r0, r1, r2, r3, s0, s1, s2, s3, c, top;
  const uint64_t* a = x.limbs;
  const uint64_t* b = y.limbs;
  __asm__(
      "movq 0(%[a]), %[r0]\n\t"
      "movq 8(%[a]), %[r1]\n\t"
      "movq 16(%[a]), %[r2]\n\t"
      "movq 24(%[a]), %[r3]\n\t"
      "movabsq $0x7fffffffffffffff, %[top]\n\t"
      "movl $0, %k[c]\n\t"
      "addq 0(%[b]), %[r0]\n\t"
      "adcq 8(%[b]), %[r1]\n\t"
      "adcq 16(%[b]), %[r2]\n\t"
      "adcq 24(%[b]), %[r3]\n\t"
      "adcq $0, %[c]\n\t"
      "movq %[r0], %[s0]\n\t"
      "movq %[r1], %[s1]\n\t"
      "movq %[r2], %[s2]\n\t"
      "movq %[r3], %[s3]\n\t"
      "subq $-19, %[s0]\n\t"
      "sbbq $-1, %[s1]\n\t"
      "sbbq $-1, %[s2]\n\t"
      "sbbq %[top], %[s3]\n\t"
      "sbbq $0, %[c]\n\t"
      "cmovncq %[s0], %[r0]\n\t"
      "cmovncq %[s1], %[r1]\n\t"
      "cmovncq %[s2], %[r2]\n\t"
      "cmovncq %[s3], %[r3]\n\t"
      : [r0] "=&r"(r0), [r1] "=&r"(r1), [r2] "=&r"(r2), [r3] "=&r"(r3), [s0] "=&r"(s0), [s1] "=&r"(s1),
        [s2] "=&r"(s2), [s3] "=&r"(s3), [c] "=&r"(c), [top] "=&r"(top)
      : [a] "r"(a), [b] "r"(b) FCMP_X86_64_READS(x) FCMP_X86_64_READS(y)
      : FCMP_X86_64_CLOBBERS("cc"));
  U256 r;
  r.limbs[0] = r0;
  r.limbs[1] = r1;
  r.limbs[2] = r2;
  r.limbs[3] = r3;
  return r;
}

// (a - b) mod p: the difference, plus p AND the borrow mask.
inline U256 sub_mod(const U256& x, const U256& y) {
  uint64_t r0, r1, r2, r3, mask, low, top;
  const uint64_t* a = x.limbs;
  const uint64_t* b = y.limbs;
  __asm__(
      "movq 0(%[a]), %[r0]\n\t"
      "movq 8(%[a]), %[r1]\n\t"
      "movq 16(%[a]), %[r2]\n\t"
      "movq 24(%[a]), %[r3]\n\t"
      "xorl %k[mask], %k[mask]\n\t"
      "subq 0(%[b]), %[r0]\n\t"
      "sbbq 8(%[b]), %[r1]\n\t"
      "sbbq 16(%[b]), %[r2]\n\t"
      "sbbq 24(%[b]), %[r3]\n\t"
      "sbbq $0, %[mask]\n\t"
      "movq %[mask], %[low]\n\t"
      "andq $-19, %[low]\n\t"
      "movq %[mask], %[top]\n\t"
      "shrq $1, %[top]\n\t"
      "addq %[low], %[r0]\n\t"
      "adcq %[mask], %[r1]\n\t"
      "adcq %[mask], %[r2]\n\t"
      "adcq %[top], %[r3]\n\t"
      : [r0] "=&r"(r0), [r1] "=&r"(r1), [r2] "=&r"(r2), [r3] "=&r"(r3), [mask] "=&r"(mask), [low] "=&r"(low),
        [top] "=&r"(top)
      : [a] "r"(a), [b] "r"(b) FCMP_X86_64_READS(x) FCMP_X86_64_READS(y)
      : FCMP_X86_64_CLOBBERS("cc"));
  U256 r;
  r.limbs[0] = r0;
  r.limbs[1] = r1;
  r.limbs[2] = r2;
  r.limbs[3] = r3;
  return r;
}

#undef FCMP_F25519_CONST_STEP
#undef FCMP_F25519_CONST_LAST
#undef FCMP_F25519_CONST_LOW
#undef FCMP_F25519_REDUCE_TAIL

}  // namespace fcmp::field25519::x86_64
