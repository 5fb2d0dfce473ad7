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
jobs=$(mktemp)
units=0
trap 'rm -f "$jobs"' EXIT
# Two NUL-ended fields a source: the source, and its unit's command (compiler
# onwards, without ccache) with the object and dependency files left out and
# "-c <unit>" become "-fsyntax-only @SOURCE@".
while read -r object; do
    command=$(ninja -C "$dir" -t commands "$object" | tail -n 1)
    command=$(printf '%s\n' "${command#*/ccache }" | sed -E \
        -e 's/ -o [^ ]+/ /; s/ -MD / /; s/ -MT [^ ]+/ /; s/ -MF [^ ]+/ /' \
        -e 's/ -c [^ ]+$/ -fsyntax-only @SOURCE@/')
    while read -r source; do
        printf '%s\0%s\0' "$source" "$command" >>"$jobs"
    done < <(sed -n 's/^#include "\(.*\)"$/\1/p' "$dir/${object%.o}" | tail -n +2)
    units=$((units + 1))
done < <(ninja -C "$dir" -t targets all | sed -n 's/^\([^:]*\/Unity\/unity_[0-9]*_[a-z]*\.[a-z]*\.o\): .*/\1/p')
[ "$units" -gt 0 ] || { echo "check-each-source: $dir was not built one unit a target" >&2; exit 2; }
check() {
    # The unit's relative paths start in the build folder.
    (cd "$QELM_CHECK_DIR" && eval "${2//@SOURCE@/\"$1\"}") \
        || { echo "check-each-source: $1 does not compile alone" >&2; return 1; }
}
export -f check
export QELM_CHECK_DIR="$dir"
echo "check-each-source: $(tr -cd '\0' <"$jobs" | wc -c | awk '{print $1 / 2}') sources, each alone" \
    "(and the first of each of $units units, which the build compiled alone)"
status=0
# The compilers' heaps in huge pages, as scripts/build.sh asks: a fifth less
# time here, where each compiler loads the precompiled header afresh.
export GLIBC_TUNABLES=glibc.malloc.hugetlb=1
xargs -0 -n 2 -P "$(nproc)" bash -c 'check "$1" "$2"' _ <"$jobs" || status=$?
[ "$status" -eq 0 ] && echo "check-each-source: every source compiles alone"
[ "$status" -eq 0 ] || echo "check-each-source: a source does not compile alone (see above)" >&2
exit $((status == 0 ? 0 : 1))
