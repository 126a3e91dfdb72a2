#!/usr/bin/env bash
# Sets up, builds and runs every test: the native build with 64-bit limbs and
# with the portable 32-bit limbs, a compile check with a frame pointer, both
# native builds again under Clang's sanitizers, the thread tests under
# ThreadSanitizer, a minute of every fuzz target, then the i686 Windows cross
# build under Wine. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
mkdir -p build

for variant in native limb32; do
  args=()
  [ "$variant" = limb32 ] && args+=(-DFCMP_LIMB32=ON)
  echo "== build ($variant)"
  start=$SECONDS
  ./scripts/build.sh "build/$variant" "${args[@]}"
  echo "== test ($variant)"
  ctest --test-dir "build/$variant" --output-on-failure -j "$(nproc)"
  echo "== $variant: $((SECONDS - start)) s"
done

# The inline assembly of the x86-64 kernels must also fit beside a frame
# pointer at -O2, the default of several distributions' compiler flags:
# library and tests compiled that way, not run.
echo "== build (frame pointer at -O2)"
start=$SECONDS
./scripts/build.sh build/frame-pointer -DCMAKE_CXX_FLAGS=-fno-omit-frame-pointer \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DFCMP_BUILD_BENCH=OFF
echo "== frame pointer build: $((SECONDS - start)) s"

# Both native configurations again, built by Clang with AddressSanitizer and
# UndefinedBehaviorSanitizer: any report ends the test that triggers it.
for variant in native limb32; do
  args=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DFCMP_SANITIZE=ON -DFCMP_BUILD_BENCH=OFF)
  [ "$variant" = limb32 ] && args+=(-DFCMP_LIMB32=ON)
  echo "== build and test (sanitizers, $variant)"
  start=$SECONDS
  ./scripts/build.sh "build/sanitize-$variant" "${args[@]}"
  ctest --test-dir "build/sanitize-$variant" --output-on-failure -j "$(nproc)"
  echo "== sanitizers ($variant): $((SECONDS - start)) s"
done

# The thread tests under ThreadSanitizer (Clang): threads racing to the
# first use of the process-wide constants, proving from the same inputs,
# building the interpolation bases and verifying, several of them from one
# verify input.
echo "== build and test (thread sanitizer)"
start=$SECONDS
thread_tests=(concurrent_first_use_test basis_race_test prove_membership_oracle_test fcmp_proofs_oracle_test verify_test)
cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DFCMP_TSAN=ON -DFCMP_BUILD_BENCH=OFF > build/tsan.configure.log 2>&1 || { cat build/tsan.configure.log; exit 1; }
cmake --build build/tsan -j "$(nproc)" --target "${thread_tests[@]}"
for t in "${thread_tests[@]}"; do
  TSAN_OPTIONS=halt_on_error=1 "build/tsan/tests/$t" --gtest_filter='*Thread*:*Race*:*Concurrent*' --gtest_brief=1
done
echo "== thread sanitizer: $((SECONDS - start)) s"

# Every fuzz target for a minute, all at once, from the seeds written from the
# test fixtures and the corpus earlier runs left in build/fuzz-corpus/.
echo "== fuzz"
start=$SECONDS
./scripts/fuzz.sh 60
echo "== fuzz: $((SECONDS - start)) s"

# The real target: the library and its portable tests cross-built for i686
# Windows and run under Wine.
echo "== build and test (i686 windows)"
start=$SECONDS
./scripts/test_windows.sh
echo "== i686 windows: $((SECONDS - start)) s"
echo "== every stage passed in $SECONDS s"
