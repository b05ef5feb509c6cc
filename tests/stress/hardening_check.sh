#!/usr/bin/env bash
# The program is built the way a careful distribution builds it, as its ELF file shows:
#
#   hardening_check.sh PROGRAM fortified|unfortified
#
# position-independent (type DYN, flag PIE), full RELRO (a GNU_RELRO segment and immediate
# binding), the stack protector (__stack_chk_fail imported), no executable stack and, for an
# optimised build, _FORTIFY_SOURCE: checked C library calls (__*_chk) imported.
set -euo pipefail

program=$1
expect_fortify=$2
command -v readelf >/dev/null || { echo "hardening_check: readelf is missing" >&2; exit 1; }

header=$(readelf --file-header --wide "$program")
dynamic=$(readelf --dynamic --wide "$program")
segments=$(readelf --program-headers --wide "$program")
imports=$(readelf --dyn-syms --wide "$program" | awk '$7 == "UND" { sub(/@.*/, "", $8); print $8 }')

problems=()
grep -Eq 'Type:[[:space:]]+DYN' <<<"$header" || problems+=("not position-independent: type is not DYN")
grep -Eq '\(FLAGS_1\).*[[:space:]]PIE' <<<"$dynamic" || problems+=("no PIE flag")
grep -q 'GNU_RELRO' <<<"$segments" || problems+=("no RELRO segment")
grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*[[:space:]]NOW' <<<"$dynamic" ||
    problems+=("RELRO only partial: no immediate binding (BIND_NOW)")
grep -Eq 'GNU_STACK.*RWE' <<<"$segments" && problems+=("executable stack")
grep -qx '__stack_chk_fail' <<<"$imports" || problems+=("no stack protector: __stack_chk_fail not imported")

checked=$(grep -E '^__[a-z0-9_]+_chk$' <<<"$imports" | grep -vx '__stack_chk_fail' || true)
# C library calls that _FORTIFY_SOURCE replaces with a checked variant where it can.
fortifiable=$(grep -Ex 'mem(cpy|move|set)|st(r|p)n?cpy|strn?cat|v?s?n?printf|v?fprintf|read|pread|fgets|realpath|getcwd|wcs(n?cpy|n?cat)|wmem(cpy|move|set)' <<<"$imports" || true)
if [ "$expect_fortify" = fortified ]; then
    if [ -z "$checked" ] && [ -n "$fortifiable" ]; then
        problems+=("not fortified: no checked calls, but $(echo $fortifiable)")
    fi
fi

if [ "${#problems[@]}" -gt 0 ]; then
    printf 'hardening_check: %s\n' "${problems[@]}" >&2
    exit 1
fi
echo "hardening_check: PIE, full RELRO, stack protector, no executable stack;" \
    "checked calls: $(echo ${checked:-none})"
