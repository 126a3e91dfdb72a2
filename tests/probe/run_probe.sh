#!/usr/bin/env bash
# Runs one build of the exception probe and checks its output and status.
# Usage: run_probe.sh pass|throw-nothing|broken <program> [emulator...]
#   pass           exactly the line PASS_NATIVE_I686_EXCEPTION_PROBE, status 0
#   throw-nothing  no output, status 1
#   broken         no pass line, a non-zero status (which one is not fixed:
#                  a cleanup that returns into its caller ends anywhere)
set -uo pipefail
expect=$1
program=$2
shift 2

raw=$(mktemp)
trap 'rm -f "$raw"' EXIT
start=$(date +%s%N)
"$@" "$program" > "$raw"
status=$?
# A Windows console writes CR LF; the CRs go, every other byte counts.
out=$(tr -d '\r' < "$raw"; echo x)
out=${out%x}
ms=$((($(date +%s%N) - start) / 1000000))
echo "probe: status $status after $ms ms, output: '$out'"

case $expect in
  pass) [ "$status" -eq 0 ] && [ "$out" = $'PASS_NATIVE_I686_EXCEPTION_PROBE\n' ] ;;
  throw-nothing) [ "$status" -eq 1 ] && [ -z "$out" ] ;;
  broken) [ "$status" -ne 0 ] && [[ $out != *PASS_NATIVE_I686_EXCEPTION_PROBE* ]] ;;
  *) echo "unknown expectation $expect"; exit 2 ;;
esac
