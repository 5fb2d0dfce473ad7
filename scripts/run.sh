#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds the suite and starts the tracker Rotavo
# on its default database, qelm_kdl.mdb in the application folder, which is
# made first when there is none, so the tracker opens on a database at once.
# Arguments are passed on to Rotavo. On a machine without a display, run it
# as: xvfb-run -a scripts/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# A build folder of its own: the tests' build/ (another build type, warnings
# as errors) is left alone, and a test run cannot rewrite a library under the
# running program.
# Only the programs and the libraries they load are built: no test program,
# test peer or benchmark.
export QELM_BUILD_DIR=build-run
scripts/build-programs.sh
bin="$QELM_BUILD_DIR/bin"
if [ ! -x "$bin/Rotavo" ]; then
    echo "run: the tracker program $bin/Rotavo was not built" >&2
    exit 1
fi
for library in Qelm_Rotavo Qelm_KdlCore; do
    if [ ! -e "$bin/lib$library.so" ]; then
        echo "run: $bin/lib$library.so is not built yet; Rotavo needs the tracker control" \
             "(Qelm_Rotavo) and the staff database maker (Qelm_KdlCore)" >&2
        exit 1
    fi
done
"$bin/Rotavo" --create-default-database
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "run: no display to show Rotavo on; start it as: xvfb-run -a scripts/run.sh" >&2
    exit 1
fi
exec "$bin/Rotavo" "$@"
