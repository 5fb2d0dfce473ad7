#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds the suite and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# Warnings are errors here, so none slips into the tree. The tests are built
# at -O1 without debug information: a cold build on two cores takes about half
# as long, and the tests run as fast.
# The tests' own build folder, build/ (scripts/run.sh builds into build-run/).
QELM_BUILD_DIR=build QELM_BUILD_TYPE="${QELM_BUILD_TYPE:-Release}" scripts/build.sh -DQELM_WERROR=ON \
    -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O1 -DNDEBUG"
# Every reader of outside input, fuzzed for a few seconds on its seed corpus
# in a build of its own (clang, libFuzzer and the sanitizers).
scripts/fuzz.sh 5
rm -rf build/testhome
scripts/with-postgres.sh ctest --test-dir build --output-on-failure -j"$(nproc)" "$@"
