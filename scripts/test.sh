#!/usr/bin/env bash
# Sets up, builds and runs every test: the native build with 64-bit limbs and
# with the portable 32-bit limbs. Exits non-zero on any failure.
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
