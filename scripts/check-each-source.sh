#!/usr/bin/env bash
# Checks each source of the suite (programs, libraries, tests, benchmarks)
# alone, as a configure of one's own compiles it (QELM_UNITY_BUILD=OFF), where
# the scripts' builds compile one unit a target: clang reads each source with
# its own includes only, warnings as errors, and makes no code
# (scripts/syntax-only.sh), in build-each/. A header or a using directive that
# a source takes from the source before it in its unit, or a constant that
# only another source of the unit uses, fails here and names the source.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-each
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQELM_UNITY_BUILD=OFF \
    -DQELM_WERROR=ON -DQELM_ASSERTIONS=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS_RELEASE=-O0 -DCMAKE_C_FLAGS_RELEASE=-O0 \
    -DCMAKE_CXX_COMPILER_LAUNCHER="$PWD/scripts/syntax-only.sh" >/dev/null
# The sources' objects only: they are left empty, so nothing is linked.
mapfile -t objects < <(ninja -C "$dir" -t targets all \
    | sed -n 's/^\([^:]*\.o\): CXX_COMPILER.*/\1/p')
GLIBC_TUNABLES=glibc.malloc.hugetlb=1 ninja -C "$dir" -k 0 -j"$(nproc)" "${objects[@]}"
