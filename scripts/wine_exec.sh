#!/usr/bin/env bash
# Runs one Windows program under Wine on behalf of ctest (the cross build's
# emulator). The program writes to files, not pipes; their contents are
# passed on afterwards and the program's exit status is returned.
# Expects the Wine environment of scripts/test_windows.sh (WINEPREFIX with a
# running wineserver); logs go to $FCMP_WINE_LOGS when set.
# Usage: wine_exec.sh <program.exe> [args...]
set -uo pipefail
: "${WINEPREFIX:?wine_exec.sh: run through scripts/test_windows.sh (WINEPREFIX unset)}"

if [ -n "${FCMP_WINE_LOGS:-}" ]; then
  mkdir -p "$FCMP_WINE_LOGS"
  base=$FCMP_WINE_LOGS/$(basename "$1" .exe)
  keep=1
else
  base=$(mktemp "${TMPDIR:-/tmp}/wine_exec.XXXXXX")
  keep=0
fi

wine "$@" > "$base.stdout" 2> "$base.stderr" < /dev/null
status=$?
cat "$base.stdout"
cat "$base.stderr" >&2
[ "$keep" -eq 1 ] || rm -f "$base" "$base.stdout" "$base.stderr"
exit "$status"
