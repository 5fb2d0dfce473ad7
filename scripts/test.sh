#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds the suite and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# Warnings are errors here, so none slips into the tree. The tests are built
# at -O1 without debug information: a cold build on two cores takes about half
# as long, and the tests run as fast.
# The tests' own build folder, build/ (scripts/run.sh builds into build-run/).
# The benchmarks, which no test runs, are left out.
QELM_BUILD_DIR=build QELM_BUILD_TYPE="${QELM_BUILD_TYPE:-Release}" scripts/build.sh -DQELM_WERROR=ON \
    -DQELM_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O1 -DNDEBUG"
# The tests run first and the fuzzers after them, whatever the tests found:
# each reports on its own, and the run fails when either did.
rm -rf build/testhome
tests=0
scripts/with-postgres.sh ctest --test-dir build --output-on-failure -j"$(nproc)" "$@" || tests=$?
# Every reader of outside input, fuzzed on its seed corpus in a build of its
# own (clang, libFuzzer and the sanitizers).
fuzz=0
scripts/fuzz.sh || fuzz=$?
echo
[ "$tests" -eq 0 ] && echo "test: the tests passed" || echo "test: the tests FAILED (ctest exit $tests)"
[ "$fuzz" -eq 0 ] && echo "test: the fuzzers found nothing" || echo "test: the fuzz run FAILED (exit $fuzz)"
[ "$tests" -eq 0 ] && [ "$fuzz" -eq 0 ]
