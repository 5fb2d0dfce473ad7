#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds the suite and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# Warnings are errors here, so none slips into the tree.
scripts/build.sh -DQELM_WERROR=ON
rm -rf build/testhome
scripts/with-postgres.sh ctest --test-dir build --output-on-failure -j"$(nproc)" "$@"
