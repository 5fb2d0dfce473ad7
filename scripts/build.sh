#!/usr/bin/env bash
# Configures and builds the suite (Ninja, ccache when present) into the folder
# QELM_BUILD_DIR names, build/ by default, at the build type QELM_BUILD_TYPE
# names. Each folder keeps one configuration, so the test build (build/) and
# the run build (build-run/) never rebuild each other.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${QELM_BUILD_DIR:-build}"
# One unit a target (see QELM_UNITY_BUILD), unless the caller says otherwise.
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${QELM_BUILD_TYPE:-RelWithDebInfo}" \
    -DQELM_UNITY_BUILD=ON "$@" >/dev/null
# Each compiler's heap is asked for huge pages where the kernel gives them on
# request: a tenth fewer page faults and seconds, nothing else.
GLIBC_TUNABLES=glibc.malloc.hugetlb=1 cmake --build "$dir" -j"$(nproc)"
