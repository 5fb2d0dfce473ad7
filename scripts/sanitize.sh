#!/usr/bin/env bash
# Builds the suite and its tests with AddressSanitizer and UBSan in build-asan
# and runs every test there: a memory error, a leak of the suite's own or
# undefined behaviour fails the test. Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Release -DQELM_SANITIZE=ON \
    -DQELM_ASSERTIONS=ON -DQELM_UNITY_BUILD=ON -DQELM_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS_RELEASE=-O1 -DCMAKE_C_FLAGS_RELEASE=-O1 >/dev/null
cmake --build build-asan -j"$(nproc)"
rm -rf build-asan/testhome
scripts/with-postgres.sh ctest --test-dir build-asan --output-on-failure -j"$(nproc)" "$@"
