#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds the suite and starts it on its embedded
# default database.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
if [ -x build/bin/Rotavo ]; then
    exec build/bin/Rotavo "$@"
fi
echo "The suite is built in build/bin. The tracker program Rotavo is not part of it yet."
