// Run-time CPU features that pick between x86-64 kernel families.
#pragma once

namespace fcmp::x86_64 {

// Whether this CPU has mulx (BMI2) and adcx/adox (ADX). A public fact, read
// from the runtime's CPU description on every call (one load and test).
inline bool cpu_has_adx() { return __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("adx"); }

// cpu_has_adx(), read once during static initialization, for kernels called
// so often that a second load and branch per call shows. Code that runs before
// that initialization sees false, so dispatchers built on it must give the
// same results either way.
inline const bool kCpuHasAdx = cpu_has_adx();

}  // namespace fcmp::x86_64
