#!/usr/bin/env bash
# Sets up, builds and runs every test: the native build with 64-bit limbs and
# with the portable 32-bit limbs, then the i686 Windows cross build under
# Wine. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
mkdir -p build

for variant in native limb32; do
  args=()
  [ "$variant" = limb32 ] && args+=(-DFCMP_LIMB32=ON)
  echo "== build ($variant)"
  ./scripts/build.sh "build/$variant" "${args[@]}"
  echo "== test ($variant)"
  ctest --test-dir "build/$variant" --output-on-failure -j "$(nproc)"
done

# The real target: the library and its portable tests cross-built for i686
# Windows and run under Wine.
echo "== build and test (i686 windows)"
./scripts/test_windows.sh
