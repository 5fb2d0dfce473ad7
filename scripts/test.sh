#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds the suite and runs every check: the
# tests, each source compiled alone, the fuzzers, and the programs' sources
# compiled as scripts/run.sh compiles them. Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
started=$SECONDS
# Warnings are errors here, so none slips into the tree. The tests are built
# by clang without optimisation or debug information: a cold build on two
# cores takes half the time gcc takes at -O1, and the tests run about as fast
# (they wait on databases, sockets and Qt's own optimised code, not on ours).
# The programs' sources are read once more as scripts/run.sh compiles them
# (gcc), so both compilers see every source.
# The tests' own build folder, build/ (scripts/run.sh builds into build-run/).
# The benchmarks are built too (no test runs them), so one that stops
# building fails here.
# Assertions stay on (Q_ASSERT and assert), so a broken assumption of the
# code stops the test that met it.
QELM_BUILD_DIR=build QELM_BUILD_TYPE="${QELM_BUILD_TYPE:-Release}" scripts/build.sh \
    -DQELM_WERROR=ON -DQELM_BUILD_BENCH=ON -DQELM_ASSERTIONS=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS_RELEASE=-O0 -DCMAKE_C_FLAGS_RELEASE=-O0
echo "test: the test build took $((SECONDS - started)) s"

# The tests spend much of their time waiting (on databases, sockets, other
# processes), so the other checks' compiles run beside them, one after the
# other at a low priority (nice 10): they take what the tests leave of the
# cores.
# Each writes its output to a log of its own, shown below when it is done,
# and its exit status beside it. First the fuzz build (its run follows the
# tests), then the check of each source alone, then the programs' gcc check.
checks=build/checks
rm -rf "$checks"
mkdir -p "$checks"
step() {
    local name=$1 begun=$SECONDS rc=0
    shift
    "$@" >"$checks/$name.log" 2>&1 || rc=$?
    echo "$((SECONDS - begun))" >"$checks/$name.seconds"
    echo "$rc" >"$checks/$name.rc"
}
background() {
    # Every source of the fuzz targets, clang's libFuzzer with the sanitizers.
    step fuzzbuild env QELM_FUZZ_STEP=build scripts/fuzz.sh
    # Each source compiles alone too, as a developer's own configure builds
    # it: the sources of build/'s units read again one by one, no code made.
    step each scripts/check-each-source.sh build
    # The programs' sources as scripts/run.sh compiles them (gcc, one unit a
    # target, no tests), warnings as errors, read by gcc without making code:
    # the test build made and linked the same targets' code already.
    step programs scripts/check-programs.sh
}
background_pid=""
# The tests' temporary folder: one of this run's own, open to every user as
# the system's is (sticky; one test reads a database as another user), and
# removed when the run ends, stopped or not, with whatever a test stopped
# by its time limit left in it.
testtmp=$(mktemp -d "${TMPDIR:-/tmp}/qelm-tests.XXXXXX")
chmod 1777 "$testtmp"
end_run() {
    [ -n "$background_pid" ] && kill -- "-$background_pid" 2>/dev/null || true
    rm -rf "$testtmp" || true
}
trap end_run EXIT
trap 'exit 130' INT TERM HUP
# A group of its own, so that a stopped run stops the whole of it.
set -m
nice -n 10 bash -c "$(declare -f step background); checks=$checks; background" &
background_pid=$!
set +m

# Each step reports on its own, whatever the others found, and the run fails
# when any did.
rm -rf build/testhome
tests=0
begun=$SECONDS
# The programs under test take their heaps as the compilers do
# (scripts/heap.sh): fewer page faults, nothing else.
(. scripts/heap.sh && TMPDIR="$testtmp" \
    scripts/with-postgres.sh ctest --test-dir build --output-on-failure -j"$(nproc)" "$@") || tests=$?
echo "test: the tests took $((SECONDS - begun)) s"
# A test that ends as it should leaves nothing of its own behind; what is
# left names the test to mend (a folder is called after its test), and goes
# with the folders every program shares there (the suite's qelm-<uid> of
# process folders, Qt's runtime-<user> where no XDG_RUNTIME_DIR is set).
left=$(ls -A "$testtmp" | grep -v -x -e "qelm-$(id -u)" -e "runtime-$(id -un)" || true)
[ -z "$left" ] || echo "test: the tests left in the temporary folder (removed now):" $left
find "$testtmp" -mindepth 1 -delete || true

# Every reader of outside input, fuzzed on its seed corpus, once the tests
# have left the cores to it and its build is done.
show() {
    local name=$1 what=$2
    while [ ! -f "$checks/$name.rc" ]; do
        if ! kill -0 "$background_pid" 2>/dev/null; then
            echo "test: $what did not run" >&2
            echo 1 >"$checks/$name.rc"
            break
        fi
        sleep 1
    done
    cat "$checks/$name.log" 2>/dev/null || true
    echo "test: $what took $(cat "$checks/$name.seconds" 2>/dev/null || echo '?') s"
    return "$(cat "$checks/$name.rc")"
}
fuzz=0
show fuzzbuild "the fuzz build" || fuzz=$?
if [ "$fuzz" -eq 0 ]; then
    begun=$SECONDS
    QELM_FUZZ_STEP=run scripts/fuzz.sh || fuzz=$?
    echo "test: the fuzz run took $((SECONDS - begun)) s"
fi
each=0
show each "the check of each source alone" || each=$?
programs=0
show programs "the programs' gcc check" || programs=$?
wait "$background_pid" || true
background_pid=""

echo
echo "test: the whole run took $((SECONDS - started)) s"
[ "$tests" -eq 0 ] && echo "test: the tests passed" || echo "test: the tests FAILED (ctest exit $tests)"
[ "$each" -eq 0 ] && echo "test: each source compiles alone" \
    || echo "test: a source does NOT compile alone (exit $each)"
[ "$fuzz" -eq 0 ] && echo "test: the fuzzers found nothing" || echo "test: the fuzz run FAILED (exit $fuzz)"
[ "$programs" -eq 0 ] && echo "test: the programs' sources compile as scripts/run.sh compiles them" \
    || echo "test: the programs' sources (gcc, build-gcc/) do NOT compile (exit $programs)"
[ "$tests" -eq 0 ] && [ "$each" -eq 0 ] && [ "$fuzz" -eq 0 ] && [ "$programs" -eq 0 ]
