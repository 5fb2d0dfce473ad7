#!/usr/bin/env bash
# A compiler launcher for a build that reads every source and makes no code
# (-DQELM_SYNTAX_ONLY=ON, scripts/check-programs.sh): a precompiled header is
# compiled for real, since the sources after it need it; every other compile
# (-c ... -o <object>) runs with -fsyntax-only instead, its dependency file
# written as usual, and leaves an empty object so that the build knows it
# done. Nothing links such objects: the check builds objects only.
set -uo pipefail
args=() object="" header=0 compile=0
while [ $# -gt 0 ]; do
    case "$1" in
        -o) object=$2; shift 2; continue ;;
        -c) compile=1 ;;
        c++-header | c-header) header=1 ;;
    esac
    args+=("$1")
    shift
done
if [ "$header" -eq 1 ] || [ "$compile" -eq 0 ] || [ -z "$object" ]; then
    exec "${args[@]}" ${object:+-o "$object"}
fi
"${args[@]}" -fsyntax-only || exit
: >"$object"
