#!/usr/bin/env bash
# Sets up, builds everything in Release and runs the main job: a short run of
# the field benchmarks, with GMP side by side.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
mkdir -p build
./scripts/build.sh build/native
for b in build/native/bench/bench_*; do
  [ -x "$b" ] || continue
  "$b" --benchmark_min_time=0.05
done
