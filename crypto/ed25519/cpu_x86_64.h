// Run-time CPU features that pick between x86-64 kernel families.
#pragma once

namespace fcmp::x86_64 {

// Whether this CPU has mulx (BMI2) and adcx/adox (ADX). A public fact, read
// from the runtime's CPU description on every call (one load and test).
inline bool cpu_has_adx() { return __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("adx"); }

}  // namespace fcmp::x86_64
