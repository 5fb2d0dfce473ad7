#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds the suite and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# Warnings are errors here, so none slips into the tree. The tests are built
# by clang without optimisation or debug information: a cold build on two
# cores takes half the time gcc takes at -O1, and the tests run about as fast
# (they wait on databases, sockets and Qt's own optimised code, not on ours).
# The programs are built once more as scripts/run.sh builds them (gcc), so
# both compilers see every source.
# The tests' own build folder, build/ (scripts/run.sh builds into build-run/).
# The benchmarks, which no test runs, are left out.
# Assertions stay on (Q_ASSERT and assert), so a broken assumption of the
# code stops the test that met it.
QELM_BUILD_DIR=build QELM_BUILD_TYPE="${QELM_BUILD_TYPE:-Release}" scripts/build.sh \
    -DQELM_WERROR=ON -DQELM_BUILD_BENCH=OFF -DQELM_ASSERTIONS=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS_RELEASE=-O0 -DCMAKE_C_FLAGS_RELEASE=-O0
# The tests run first, then the fuzzers, then the programs' build, each
# whatever the others found: each reports on its own, and the run fails when
# any did.
rm -rf build/testhome
tests=0
scripts/with-postgres.sh ctest --test-dir build --output-on-failure -j"$(nproc)" "$@" || tests=$?
# Every reader of outside input, fuzzed on its seed corpus in a build of its
# own (clang, libFuzzer and the sanitizers).
fuzz=0
scripts/fuzz.sh || fuzz=$?
# The programs and their libraries as scripts/run.sh builds them (gcc at
# RelWithDebInfo, one unit a target, no tests), here with warnings as errors,
# in a folder of their own so that scripts/run.sh keeps its own settings.
programs=0
QELM_BUILD_DIR=build-gcc QELM_BUILD_TYPE=RelWithDebInfo scripts/build-programs.sh \
    -DQELM_WERROR=ON || programs=$?
echo
[ "$tests" -eq 0 ] && echo "test: the tests passed" || echo "test: the tests FAILED (ctest exit $tests)"
[ "$fuzz" -eq 0 ] && echo "test: the fuzzers found nothing" || echo "test: the fuzz run FAILED (exit $fuzz)"
[ "$programs" -eq 0 ] && echo "test: the programs build as scripts/run.sh builds them" \
    || echo "test: the programs' build (gcc, build-gcc/) FAILED (exit $programs)"
[ "$tests" -eq 0 ] && [ "$fuzz" -eq 0 ] && [ "$programs" -eq 0 ]
