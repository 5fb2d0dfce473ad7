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
# The compilers' and moc's heaps as scripts/heap.sh says.
. scripts/heap.sh
cmake --build "$dir" -j"$(nproc)"
