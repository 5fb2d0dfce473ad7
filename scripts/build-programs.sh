#!/usr/bin/env bash
# Builds the programs and the libraries they load as a site runs them (the
# system's compiler, RelWithDebInfo, one unit a target), into the folder
# QELM_BUILD_DIR names, build-run/ by default: no test program, test peer or
# benchmark. Arguments go to the configure: scripts/run.sh adds none, and
# scripts/test.sh builds the same into build-gcc/ with warnings as errors and
# without debug information.
set -euo pipefail
cd "$(dirname "$0")/.."
QELM_BUILD_DIR="${QELM_BUILD_DIR:-build-run}" scripts/build.sh \
    -DQELM_BUILD_TESTS=OFF -DQELM_BUILD_BENCH=OFF "$@"
