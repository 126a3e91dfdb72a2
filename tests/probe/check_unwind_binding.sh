#!/usr/bin/env bash
# Link-level checks of the library's fallback _Unwind_Resume.
# Usage:
#   check_unwind_binding.sh windows <nm> <objdump> <library.a> <probe.exe>
#     The library defines _Unwind_Resume weakly; in the probe's image every
#     call of it goes to the exception runtime's strong definition, never to
#     the library's do-nothing body; the image imports no runtime DLL.
#   check_unwind_binding.sh linux <nm> <library.a>
#     The library defines no _Unwind_Resume at all.
set -euo pipefail
fail() { echo "FAIL: $*"; exit 1; }

case $1 in
  windows)
    nm=$2 objdump=$3 lib=$4 exe=$5
    # i686 Windows symbols carry a leading underscore. A weak definition is
    # a weak external (w) with a default body under a .weak. name.
    lib_syms=$("$nm" "$lib" 2>/dev/null | grep -E ' __Unwind_Resume$| \.weak\.__Unwind_Resume\.' || true)
    echo "library: $lib_syms"
    grep -qE '^ +w __Unwind_Resume$' <<< "$lib_syms" || fail "the library has no weak _Unwind_Resume"
    grep -qE ' [TD] __Unwind_Resume$' <<< "$lib_syms" && fail "the library defines _Unwind_Resume strongly"
    weak_body=$(grep -c '\.weak\.__Unwind_Resume\.' <<< "$lib_syms" || true)
    [ "$weak_body" -eq 1 ] || fail "expected one fallback body, found $weak_body"

    strong=$("$nm" "$exe" | awk '$2 == "T" && $3 == "__Unwind_Resume" { print $1 }')
    fallback=$("$nm" "$exe" | awk '$3 ~ /^\.weak\.__Unwind_Resume\./ { print $1 }')
    [ "$(grep -c . <<< "$strong")" -eq 1 ] || fail "expected one strong _Unwind_Resume in the image, found: $strong"
    # The runtime's body does work; a do-nothing stub is a bare return.
    first=$("$objdump" -d --no-show-raw-insn --start-address=0x$strong --stop-address=$((16#$strong + 8)) "$exe" |
      awk '/^ +[0-9a-f]+:/ { print $2; exit }')
    [ -n "$first" ] && [ "$first" != ret ] || fail "the strong _Unwind_Resume is a bare return"
    [ -n "$fallback" ] || fail "the library's fallback is not in the image (the probe does not link the library)"
    [ "$strong" != "$fallback" ] || fail "_Unwind_Resume resolved to the fallback"
    echo "image: strong _Unwind_Resume at 0x$strong, fallback body at 0x$fallback"

    # Every call or jump to an entry point of either definition, with the
    # address it goes to (jumps inside a function body carry "+0x").
    targets=$("$objdump" -d --no-show-raw-insn "$exe" |
      awk '($2 == "call" || $2 == "jmp") && $4 ~ /^<(\.weak\.)?__Unwind_Resume[>.]/ { print $3 }')
    total=$(grep -c . <<< "$targets" || true)
    [ "$total" -gt 0 ] || fail "no call of _Unwind_Resume in the image"
    to_strong=0
    while read -r target; do
      [ $((16#$target)) -eq $((16#$strong)) ] && to_strong=$((to_strong + 1))
    done <<< "$targets"
    echo "image: $total calls of _Unwind_Resume, $to_strong to the strong definition"
    [ "$to_strong" -eq "$total" ] || fail "calls bound elsewhere"

    dlls=$("$objdump" -p "$exe" | awk '/DLL Name:/ { print $3 }')
    echo "image imports: $(tr '\n' ' ' <<< "$dlls")"
    if grep -qiE '^(libstdc\+\+|libgcc|libwinpthread)' <<< "$dlls"; then fail "the image needs runtime DLLs"; fi
    ;;
  linux)
    nm=$2 lib=$3
    defs=$("$nm" "$lib" 2>/dev/null | grep -E ' [TtWV] _Unwind_Resume$' || true)
    [ -z "$defs" ] || fail "the library defines _Unwind_Resume: $defs"
    echo "library: no _Unwind_Resume definition"
    ;;
  *) fail "unknown target $1" ;;
esac
echo PASS
