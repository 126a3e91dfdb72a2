#!/usr/bin/env bash
# Builds the libFuzzer targets under fuzz/ with Clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, writes their seeds from the test fixtures and
# runs every target at once for the given number of seconds, each on its own
# corpus directory (kept between runs). Exits non-zero when a target finds a
# crash, a sanitizer report, a failed property or a hang; the input that did
# it is left in the corpus directory as crash-*, timeout-* or oom-*.
# Usage: scripts/fuzz.sh <seconds> [corpus-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=$1
corpus=${2:-build/fuzz-corpus}
./scripts/build.sh build/fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DFCMP_SANITIZE=ON \
  -DFCMP_FUZZ=ON -DFCMP_BUILD_TESTS=OFF -DFCMP_BUILD_BENCH=OFF
python3 fuzz/seeds.py "$corpus/seeds"

pids=()
names=()
for target in build/fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  mkdir -p "$corpus/$name"
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$corpus/$name-" "$corpus/$name" "$corpus/seeds/$name" > "$corpus/$name.log" 2>&1 &
  pids+=($!)
  names+=("$name")
done

status=0
for i in "${!pids[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$corpus/$name.log")
    echo "== $name: ${runs:-?} executions in ${seconds} s"
  else
    echo "== $name FAILED; its log:"
    tail -n 60 "$corpus/$name.log"
    status=1
  fi
done
exit $status
