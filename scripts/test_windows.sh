#!/usr/bin/env bash
# Cross-builds the library and its portable tests for i686 Windows into
# build/win32 and runs every test program under Wine (32-bit Wine through
# qemu-i386). Prints the time of each stage; exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/win32
mkdir -p "$build"

timings=()
begin() {
  echo "== windows: $1"
  stage_name=$1
  stage_start=$(date +%s%N)
}
end() {
  local ms=$((($(date +%s%N) - stage_start) / 1000000))
  timings+=("$(printf '%-18s %4d.%d s' "$stage_name" $((ms / 1000)) $((ms % 1000 / 100)))")
}
wine_started=0
finish() {
  local status=$?
  if [ "$wine_started" -eq 1 ]; then
    wineserver -k > /dev/null 2>&1 || true
    wineserver -w > /dev/null 2>&1 || true
  fi
  echo "== windows stage timings"
  local t
  for t in "${timings[@]}"; do echo "   $t"; done
  [ "$status" -eq 0 ] || echo "== windows: failed in stage '$stage_name' (status $status)"
  exit "$status"
}
trap finish EXIT

begin "apt set-up"
./scripts/setup_windows.sh > "$build/setup.log" 2>&1 || { tail -n 40 "$build/setup.log"; exit 1; }
end

begin "deps cross-build"
./scripts/build_windows_deps.sh
end

begin "configure+build"
cmake -S . -B "$build/tree" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i686-w64-mingw32.cmake" \
  -DFCMP_BUILD_BENCH=OFF > "$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
cmake --build "$build/tree" -j "$(nproc)" > "$build/build.log" 2>&1 ||
  { grep -E -B2 -A12 'error|Error' "$build/build.log" | head -n 150; exit 1; }
end

# A private prefix, no display, no debug channels, no Mono/Gecko installers,
# and no debugger started on a crash (it cannot attach under qemu, and death
# tests end in one by design).
export WINEPREFIX=$build/wineprefix
export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winedbg.exe="
export FCMP_WINE_LOGS=$build/logs
unset DISPLAY WAYLAND_DISPLAY
rm -rf "$FCMP_WINE_LOGS"

begin "wine prefix"
mkdir -p "$WINEPREFIX"
wine_started=1
# Persistent, so that the programs do not each start and stop a server; one
# left over from an interrupted run serves as well.
wineserver -p > /dev/null 2>&1 || true
wineboot -i > "$build/wineboot.log" 2>&1 || { cat "$build/wineboot.log"; exit 1; }
end

begin "test run"
status=0
ctest --test-dir "$build/tree" --output-on-failure -j "$(nproc)" || status=$?
end
exit "$status"
