#!/usr/bin/env bash
# Checks that the programs' sources compile as scripts/run.sh builds them (the
# system's compiler, gcc, -O2, one unit a target, no tests), here with
# warnings as errors and without debug information, into build-gcc/: the
# same configure, units, precompiled headers and moc output, each unit read
# whole by the compiler with -fsyntax-only (scripts/syntax-only.sh) and no
# code made or linked. What code generation and linking prove, the test build
# (build/) proves for the same targets and units; what gcc's front end says
# of a source, this check says. Arguments go to the configure.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${QELM_BUILD_DIR:-build-gcc}"
# gcc collects its garbage only past 2 GiB (a unit takes about 450 MB): the
# collections took a tenth of its time, and change nothing it reports.
keep="--param=ggc-min-expand=1000 --param=ggc-min-heapsize=2097152"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQELM_UNITY_BUILD=ON \
    -DQELM_BUILD_TESTS=OFF -DQELM_BUILD_BENCH=OFF -DQELM_WERROR=ON -DQELM_SYNTAX_ONLY=ON \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG $keep" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG $keep" \
    "$@" >/dev/null
mapfile -t objects < <(ninja -C "$dir" -t targets all | sed -n 's/^\([^:]*\.o\): .*/\1/p')
[ ${#objects[@]} -gt 0 ] || { echo "check-programs: $dir has no sources to read" >&2; exit 2; }
echo "check-programs: ${#objects[@]} units and sources of the programs, read by $(basename "$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$dir/CMakeCache.txt")")"
# The compilers' and moc's heaps as scripts/heap.sh says.
. scripts/heap.sh
ninja -C "$dir" -j"$(nproc)" "${objects[@]}"
