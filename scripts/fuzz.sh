#!/usr/bin/env bash
# Builds the fuzz targets of the readers of outside input (clang's libFuzzer
# with AddressSanitizer and UBSan, in build-fuzz) and runs each for a while on
# a scratch copy of its seed corpus, fuzz/<target>/corpus. Any finding (a
# crash, a sanitizer report, an input that hangs past 10 s or takes more than
# 2 GB) fails the run; the input that found it is kept in
# build-fuzz/findings/<target>/ to become a fixture of the reader's tests.
#
#   scripts/fuzz.sh                  every target, 5 seconds each on average (the
#                                    slow ones longer, see below)
#   scripts/fuzz.sh 600 jetsql       one target for ten minutes
#
# QELM_FUZZ_STEP=build only builds, QELM_FUZZ_STEP=run only runs what was
# built (scripts/test.sh builds them while the tests run, and runs them
# after).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-5}"
[ $# -gt 0 ] && shift
step="${QELM_FUZZ_STEP:-all}"

if [ "$step" != run ]; then
    QELM_BUILD_DIR=build-fuzz QELM_BUILD_TYPE=Release scripts/build.sh -DQELM_FUZZ=ON -DQELM_ASSERTIONS=ON \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_CXX_FLAGS_RELEASE=-O1 -DCMAKE_C_FLAGS_RELEASE=-O1
fi
[ "$step" = build ] && exit 0

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for t in fuzz/*/corpus; do
        targets+=("$(basename "$(dirname "$t")")")
    done
fi

# Each input of this one talks to the client over a socket, and it runs
# hundreds of inputs a second where the plain readers run thousands. On a run
# of every target it takes a longer share of the same total time (targets x
# seconds) from the others, which keep three fifths of theirs.
slow=(recorder)
declare -A share
if [ $# -eq 0 ]; then
    fast_seconds=$(( seconds * 3 / 5 > 0 ? seconds * 3 / 5 : 1 ))
    slow_count=0
    for t in "${targets[@]}"; do
        [[ " ${slow[*]} " == *" $t "* ]] && slow_count=$((slow_count + 1))
    done
    if [ "$slow_count" -gt 0 ]; then
        slow_seconds=$(( (seconds * ${#targets[@]} - fast_seconds * (${#targets[@]} - slow_count)) / slow_count ))
        for t in "${targets[@]}"; do
            if [[ " ${slow[*]} " == *" $t "* ]]; then
                share[$t]=$slow_seconds
            else
                share[$t]=$fast_seconds
            fi
        done
    fi
fi

# Leaks of system libraries the suite does not own are let go.
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
scratch="$(mktemp -d)"
# The readers write each input to a file and settings to their own folder:
# in memory, where the machine has a memory file system, a target runs two
# to three times the inputs a second it runs on a disk it must wait for.
work="$scratch"
lanes_default=1
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    work="$(mktemp -d /dev/shm/qelm-fuzz.XXXXXX)"
    lanes_default=2
fi
trap 'rm -rf "$scratch" "$work"' EXIT

# One target on its scratch corpus; its exit status is kept in <target>.rc.
run_one() {
    local t=$1 rc=0
    mkdir -p "$scratch/$t" "$work/tmp-$t"
    TMPDIR="$work/tmp-$t" build-fuzz/fuzz/fuzz_"$t" -max_total_time="${share[$t]:-$seconds}" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$scratch/$t/" "$scratch/$t" "fuzz/$t/corpus" >"$scratch/$t.log" 2>&1 || rc=$?
    echo "$rc" >"$scratch/$t.rc"
}

# Each target is one process, and its run is time-boxed. With their files in
# memory they run two side by side, and even the slowest reader keeps well
# above 500 inputs a second beside another; on a disk two together dropped
# the slower readers below that, so they run one at a time (eight together
# cut each to a quarter of its figure alone, and a target's figure is what
# the run is for). QELM_FUZZ_LANES sets another number. The longest go
# first, so no lane waits on one at the end.
lanes=${QELM_FUZZ_LANES:-$lanes_default}
mapfile -t order < <(for t in "${targets[@]}"; do echo "${share[$t]:-$seconds} $t"; done | sort -k1,1nr -s | cut -d' ' -f2)
running=0
for t in "${order[@]}"; do
    if [ "$running" -ge "$lanes" ]; then
        wait -n || true
        running=$((running - 1))
    fi
    run_one "$t" &
    running=$((running + 1))
done
wait

failed=()
for t in "${targets[@]}"; do
    if [ "$(cat "$scratch/$t.rc")" -eq 0 ]; then
        echo "fuzz $t: $(grep -o 'Done [0-9]* runs in [0-9]* second' "$scratch/$t.log" || echo done)"
    else
        failed+=("$t")
        mkdir -p "build-fuzz/findings/$t"
        find "$scratch/$t" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'timeout-*' \
            -o -name 'oom-*' -o -name 'leak-*' \) -exec cp {} "build-fuzz/findings/$t/" \;
        tail -n 60 "$scratch/$t.log"
        echo "fuzz $t: FINDING, input kept in build-fuzz/findings/$t/"
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz: findings in ${failed[*]}" >&2
    exit 1
fi
