#!/usr/bin/env bash
# Checks that each source compiles alone, as a configure of one's own compiles
# it (QELM_UNITY_BUILD off), in a folder built one unit a target (default
# build/, which scripts/test.sh has just built): every source a unit includes
# is read again by itself with its unit's own command (the same compiler,
# flags, warnings as errors, precompiled header and moc output), and no code
# is made. A header or a using directive that a source takes from a source
# before it in its unit, or a name that only another source declares, fails
# here and the source is named. Nothing is configured, generated or linked.
# The first source of each unit is left out: the build compiled it alone
# already, first in its unit after the same precompiled header, with the
# same command.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
[ -f "$dir/build.ninja" ] || { echo "check-each-source: $dir holds no build" >&2; exit 2; }
build=$(cd "$dir" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The sources, one a line, and beside them a compile command database of one
# entry a source: its unit's command (compiler onwards, without ccache) with
# the object and dependency files left out and "-c <unit>" become
# "-fsyntax-only <source>".
units=0 clang=1
{
    printf '['
    separator=""
    while read -r object; do
        command=$(ninja -C "$dir" -t commands "$object" | tail -n 1)
        command=$(printf '%s\n' "${command#*/ccache }" | sed -E \
            -e 's/ -o [^ ]+/ /; s/ -MD / /; s/ -MT [^ ]+/ /; s/ -MF [^ ]+/ /' -e 's/ -c [^ ]+$//')
        [[ "${command%% *}" == *clang* ]] || clang=0
        # JSON strings: backslashes and quotes escaped.
        escaped=$(printf '%s' "$command" | sed -e 's/\\/\\\\/g' -e 's/"/\\"/g')
        while read -r source; do
            printf '%s\n' "$source" >>"$work/sources"
            printf '%s{"directory":"%s","file":"%s","command":"%s -fsyntax-only %s"}' \
                "$separator" "$build" "$source" "$escaped" "$source"
            printf '%s\t%s\n' "$source" "$command" >>"$work/commands"
            separator=","
        done < <(sed -n 's/^#include "\(.*\)"$/\1/p' "$dir/${object%.o}" | tail -n +2)
        units=$((units + 1))
    done < <(ninja -C "$dir" -t targets all | sed -n 's/^\([^:]*\/Unity\/unity_[0-9]*_[a-z]*\.[a-z]*\.o\): .*/\1/p')
    printf ']\n'
} >"$work/compile_commands.json"
[ "$units" -gt 0 ] || { echo "check-each-source: $dir was not built one unit a target" >&2; exit 2; }
echo "check-each-source: $(wc -l <"$work/sources") sources, each alone" \
    "(and the first of each of $units units, which the build compiled alone)"
# The compilers' heaps as scripts/heap.sh says.
. scripts/heap.sh
status=0
checker=$(command -v clang-check || true)
if [ "$clang" -eq 1 ] && [ -n "$checker" ]; then
    # clang's own checker reads a batch of sources in one process, each as
    # the compiler reads it with the command above: the compiler's start (a
    # tenth of a second, most of it loading its libraries) is paid once a
    # batch instead of once a source. A source that fails is named, and the
    # batch goes on.
    xargs -d '\n' -n 16 -P "$(nproc)" "$checker" -p "$work" <"$work/sources" || status=$?
else
    # Another compiler: each source by its own command.
    check() {
        (cd "$QELM_CHECK_DIR" && eval "$2 -fsyntax-only \"$1\"") \
            || { echo "check-each-source: $1 does not compile alone" >&2; return 1; }
    }
    export -f check
    export QELM_CHECK_DIR="$dir"
    tr '\t\n' '\0\0' <"$work/commands" | xargs -0 -n 2 -P "$(nproc)" bash -c 'check "$1" "$2"' _ || status=$?
fi
[ "$status" -eq 0 ] && echo "check-each-source: every source compiles alone"
[ "$status" -eq 0 ] || echo "check-each-source: a source does not compile alone (see above)" >&2
exit $((status == 0 ? 0 : 1))
