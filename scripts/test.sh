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
# The tests run first, then the check of each source alone, then the fuzzers,
# then the programs' build, each whatever the others found: each reports on
# its own, and the run fails when any did.
rm -rf build/testhome
tests=0
scripts/with-postgres.sh ctest --test-dir build --output-on-failure -j"$(nproc)" "$@" || tests=$?
# Each source compiles alone too, as a developer's own configure builds it:
# the sources of build/'s units read again one by one, no code made.
each=0
scripts/check-each-source.sh build || each=$?
# Every reader of outside input, fuzzed on its seed corpus in a build of its
# own (clang, libFuzzer and the sanitizers).
fuzz=0
scripts/fuzz.sh || fuzz=$?
# The programs and their libraries as scripts/run.sh builds them (gcc at
# RelWithDebInfo's -O2, one unit a target, no tests), here with warnings as
# errors and without debug information, which changes no diagnostic and costs
# a quarter of the time, in a folder of their own so that scripts/run.sh keeps
# its own build.
programs=0
QELM_BUILD_DIR=build-gcc QELM_BUILD_TYPE=RelWithDebInfo scripts/build-programs.sh \
    -DQELM_WERROR=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" || programs=$?
echo
[ "$tests" -eq 0 ] && echo "test: the tests passed" || echo "test: the tests FAILED (ctest exit $tests)"
[ "$each" -eq 0 ] && echo "test: each source compiles alone" \
    || echo "test: a source does NOT compile alone (exit $each)"
[ "$fuzz" -eq 0 ] && echo "test: the fuzzers found nothing" || echo "test: the fuzz run FAILED (exit $fuzz)"
[ "$programs" -eq 0 ] && echo "test: the programs build as scripts/run.sh builds them" \
    || echo "test: the programs' build (gcc, build-gcc/) FAILED (exit $programs)"
[ "$tests" -eq 0 ] && [ "$each" -eq 0 ] && [ "$fuzz" -eq 0 ] && [ "$programs" -eq 0 ]
