// Run-time CPU features that pick between x86-64 kernel families.
#pragma once

#include <cpuid.h>

#include <atomic>
#include <cstdint>

namespace fcmp::x86_64 {

namespace cpu_detail {

// 0 until the first read, then 1 without and 2 with BMI2 and ADX. Constant
// initialised, so the library keeps no static constructor; threads that race
// to the first read store the same value.
inline std::atomic<uint8_t> g_adx{0};

// cpuid leaf 7, subleaf 0: EBX bit 8 is BMI2, bit 19 is ADX.
[[gnu::noinline]] inline bool read_cpu_has_adx() {
  unsigned eax, ebx, ecx, edx;
  bool has = false;
  if (__get_cpuid_max(0, nullptr) >= 7) {
    __cpuid_count(7, 0, eax, ebx, ecx, edx);
    has = ((ebx >> 8) & 1) != 0 && ((ebx >> 19) & 1) != 0;
  }
  g_adx.store(has ? 2 : 1, std::memory_order_relaxed);
  return has;
}

}  // namespace cpu_detail

// Whether this CPU has mulx (BMI2) and adcx/adox (ADX). A public fact: one
// load and test per call once it has been read.
inline bool cpu_has_adx() {
  const uint8_t known = cpu_detail::g_adx.load(std::memory_order_relaxed);
  if (known != 0) [[likely]]
    return known == 2;
  return cpu_detail::read_cpu_has_adx();
}

}  // namespace fcmp::x86_64
