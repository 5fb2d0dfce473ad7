#!/usr/bin/env bash
# Builds the programs and the libraries they load as a site runs them (the
# system's compiler, RelWithDebInfo, one unit a target), into the folder
# QELM_BUILD_DIR names, build-run/ by default: no test program, test peer or
# benchmark. Arguments go to the configure: scripts/run.sh adds none
# (scripts/check-programs.sh reads the same sources with warnings as errors).
set -euo pipefail
cd "$(dirname "$0")/.."
QELM_BUILD_DIR="${QELM_BUILD_DIR:-build-run}" scripts/build.sh \
    -DQELM_BUILD_TESTS=OFF -DQELM_BUILD_BENCH=OFF "$@"
