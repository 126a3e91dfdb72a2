// The 512-bit product of two 256-bit values (four 64-bit limbs) as x86-64
// assembly text, shared by the field kernels, which differ only in how they
// reduce it. Each macro expands to string literals for an asm block with
// these named operands:
//   [a], [b]    registers holding the limb pointers of the factors; the
//               block declares its reads of the factors with
//               FCMP_X86_64_READS and FCMP_X86_64_CLOBBERS
//   [t0]..[t7]  the product's limbs, least first; the products write them
//               before their last read of a and b, so early-clobber outputs
//   [z]         an early-clobber scratch register (the mulx family only)
// Every block clobbers rax, rdx and the flags. The macros stay defined after
// this header, as the kernels that paste them are inline functions of
// several headers.
#pragma once

// A block that reads a value through a pointer in a register declares that
// read with FCMP_X86_64_READS(x) after its operands, once per value, and ends
// with FCMP_X86_64_CLOBBERS(...). GCC takes each value as an "m" input that it
// addresses from the pointer register; Clang 14 gives every "m" input a
// register of its own, more than the largest blocks have left with a frame
// pointer, so under Clang the blocks declare a read of all memory instead.
#ifdef __clang__
#define FCMP_X86_64_READS(x)
#define FCMP_X86_64_CLOBBERS(...) __VA_ARGS__, "memory"
#else
#define FCMP_X86_64_READS(x) , "m"(x)
#define FCMP_X86_64_CLOBBERS(...) __VA_ARGS__
#endif

// Baseline instructions (mul, adc), by product scanning: column k sums
// a_i * b_j, i + j = k, into the accumulator (t_k, t_k+1, t_k+2).

// One product a_i * b_j added into the three-limb column accumulator
// (lo, hi, top).
#define FCMP_MUL_WIDE_COLUMN_STEP(ai, bj, lo, hi, top) \
  "movq " #ai "(%[a]), %%rax\n\t"                      \
  "mulq " #bj "(%[b])\n\t"                             \
  "addq %%rax, %[" #lo "]\n\t"                         \
  "adcq %%rdx, %[" #hi "]\n\t"                         \
  "adcq $0, %[" #top "]\n\t"
// The same when the column cannot carry past hi.
#define FCMP_MUL_WIDE_COLUMN_LAST(ai, bj, lo, hi) \
  "movq " #ai "(%[a]), %%rax\n\t"                 \
  "mulq " #bj "(%[b])\n\t"                        \
  "addq %%rax, %[" #lo "]\n\t"                    \
  "adcq %%rdx, %[" #hi "]\n\t"

// t0..t7 = a * b.
#define FCMP_MUL_WIDE_BASELINE                       \
  "movq 0(%[a]), %%rax\n\t"                          \
  "mulq 0(%[b])\n\t"                                 \
  "movq %%rax, %[t0]\n\t"                            \
  "movq %%rdx, %[t1]\n\t"                            \
  "xorl %k[t2], %k[t2]\n\t"                          \
  "xorl %k[t3], %k[t3]\n\t"                          \
  FCMP_MUL_WIDE_COLUMN_STEP(0, 8, t1, t2, t3)        \
  FCMP_MUL_WIDE_COLUMN_STEP(8, 0, t1, t2, t3)        \
  "xorl %k[t4], %k[t4]\n\t"                          \
  FCMP_MUL_WIDE_COLUMN_STEP(0, 16, t2, t3, t4)       \
  FCMP_MUL_WIDE_COLUMN_STEP(8, 8, t2, t3, t4)        \
  FCMP_MUL_WIDE_COLUMN_STEP(16, 0, t2, t3, t4)       \
  "xorl %k[t5], %k[t5]\n\t"                          \
  FCMP_MUL_WIDE_COLUMN_STEP(0, 24, t3, t4, t5)       \
  FCMP_MUL_WIDE_COLUMN_STEP(8, 16, t3, t4, t5)       \
  FCMP_MUL_WIDE_COLUMN_STEP(16, 8, t3, t4, t5)       \
  FCMP_MUL_WIDE_COLUMN_STEP(24, 0, t3, t4, t5)       \
  "xorl %k[t6], %k[t6]\n\t"                          \
  FCMP_MUL_WIDE_COLUMN_STEP(8, 24, t4, t5, t6)       \
  FCMP_MUL_WIDE_COLUMN_STEP(16, 16, t4, t5, t6)      \
  FCMP_MUL_WIDE_COLUMN_STEP(24, 8, t4, t5, t6)       \
  "xorl %k[t7], %k[t7]\n\t"                          \
  FCMP_MUL_WIDE_COLUMN_STEP(16, 24, t5, t6, t7)      \
  FCMP_MUL_WIDE_COLUMN_STEP(24, 16, t5, t6, t7)      \
  FCMP_MUL_WIDE_COLUMN_LAST(24, 24, t6, t7)

// BMI2 and ADX (mulx, adcx, adox), row by row: mulx leaves the flags alone,
// so low halves run on the CF chain and high halves on the OF chain.

// One row a_i * b added into r0..r4 (r4 is written).
#define FCMP_MUL_WIDE_ADX_ROW(ai, r0, r1, r2, r3, r4) \
  "movq " #ai "(%[a]), %%rdx\n\t"                     \
  "xorl %k[z], %k[z]\n\t"                             \
  "mulxq 0(%[b]), %%rax, %[z]\n\t"                    \
  "adcxq %%rax, %[" #r0 "]\n\t"                       \
  "adoxq %[z], %[" #r1 "]\n\t"                        \
  "mulxq 8(%[b]), %%rax, %[z]\n\t"                    \
  "adcxq %%rax, %[" #r1 "]\n\t"                       \
  "adoxq %[z], %[" #r2 "]\n\t"                        \
  "mulxq 16(%[b]), %%rax, %[z]\n\t"                   \
  "adcxq %%rax, %[" #r2 "]\n\t"                       \
  "adoxq %[z], %[" #r3 "]\n\t"                        \
  "mulxq 24(%[b]), %%rax, %[" #r4 "]\n\t"             \
  "adcxq %%rax, %[" #r3 "]\n\t"                       \
  "movl $0, %%eax\n\t"                                \
  "adoxq %%rax, %[" #r4 "]\n\t"                       \
  "adcxq %%rax, %[" #r4 "]\n\t"

// t0..t7 = a * b; the first row needs only one carry chain.
#define FCMP_MUL_WIDE_ADX                        \
  "movq 0(%[a]), %%rdx\n\t"                      \
  "mulxq 0(%[b]), %[t0], %[t1]\n\t"              \
  "mulxq 8(%[b]), %%rax, %[t2]\n\t"              \
  "addq %%rax, %[t1]\n\t"                        \
  "mulxq 16(%[b]), %%rax, %[t3]\n\t"             \
  "adcq %%rax, %[t2]\n\t"                        \
  "mulxq 24(%[b]), %%rax, %[t4]\n\t"             \
  "adcq %%rax, %[t3]\n\t"                        \
  "adcq $0, %[t4]\n\t"                           \
  FCMP_MUL_WIDE_ADX_ROW(8, t1, t2, t3, t4, t5)   \
  FCMP_MUL_WIDE_ADX_ROW(16, t2, t3, t4, t5, t6)  \
  FCMP_MUL_WIDE_ADX_ROW(24, t3, t4, t5, t6, t7)

// For a square: the cross sum a_i * a_j (i < j) in t1..t6, below 2^448,
// doubled into t1..t7 (t7 is written). Either family.
#define FCMP_MUL_WIDE_DOUBLE_CROSS_SUM \
  "xorl %k[t7], %k[t7]\n\t"            \
  "addq %[t1], %[t1]\n\t"              \
  "adcq %[t2], %[t2]\n\t"              \
  "adcq %[t3], %[t3]\n\t"              \
  "adcq %[t4], %[t4]\n\t"              \
  "adcq %[t5], %[t5]\n\t"              \
  "adcq %[t6], %[t6]\n\t"              \
  "adcq $0, %[t7]\n\t"

#include <cstdint>

#include "crypto/ed25519/uint.h"

namespace fcmp::x86_64 {

// How a field turns the eight product words t0..t7 into its residue.
using ReduceWords = U256 (*)(uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t,
                             uint64_t);

// reduce(x * y), the product by the baseline family.
template <ReduceWords reduce>
[[gnu::always_inline]] inline U256 mul_wide_baseline_then(const U256& x, const U256& y) {
  uint64_t t0, t1, t2, t3, t4, t5, t6, t7;
  const uint64_t* a = x.limbs;
  const uint64_t* b = y.limbs;
  __asm__(
      FCMP_MUL_WIDE_BASELINE
      : [t0] "=&r"(t0), [t1] "=&r"(t1), [t2] "=&r"(t2), [t3] "=&r"(t3), [t4] "=&r"(t4), [t5] "=&r"(t5),
        [t6] "=&r"(t6), [t7] "=&r"(t7)
      : [a] "r"(a), [b] "r"(b) FCMP_X86_64_READS(x) FCMP_X86_64_READS(y)
      : FCMP_X86_64_CLOBBERS("rax", "rdx", "cc"));
  return reduce(t0, t1, t2, t3, t4, t5, t6, t7);
}

// reduce(x * y), the product by the mulx family (BMI2 and ADX required).
template <ReduceWords reduce>
[[gnu::always_inline]] inline U256 mul_wide_adx_then(const U256& x, const U256& y) {
  uint64_t t0, t1, t2, t3, t4, t5, t6, t7, z;
  const uint64_t* a = x.limbs;
  const uint64_t* b = y.limbs;
  __asm__(
      FCMP_MUL_WIDE_ADX
      : [t0] "=&r"(t0), [t1] "=&r"(t1), [t2] "=&r"(t2), [t3] "=&r"(t3), [t4] "=&r"(t4), [t5] "=&r"(t5),
        [t6] "=&r"(t6), [t7] "=&r"(t7), [z] "=&r"(z)
      : [a] "r"(a), [b] "r"(b) FCMP_X86_64_READS(x) FCMP_X86_64_READS(y)
      : FCMP_X86_64_CLOBBERS("rax", "rdx", "cc"));
  return reduce(t0, t1, t2, t3, t4, t5, t6, t7);
}

}  // namespace fcmp::x86_64
