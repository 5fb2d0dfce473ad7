#!/usr/bin/env bash
# Runs every folder's window check again on a virtual X server (Xvfb) with
# the openbox window manager, so that windows and boxes are checked with a
# real frame, placed and focused as on a desktop. The list (written by the
# configure) names each check's program, test and environment:
#     test <name> <program>
#     env <VAR>=<value>
# Exits 77 (skipped) when Xvfb or openbox is not installed.
set -uo pipefail

list=${1:?usage: readability-wm.sh <list of window checks>}

if [ -z "${QELM_UNDER_WM:-}" ]; then
    for tool in xvfb-run Xvfb openbox; do
        if ! command -v "$tool" >/dev/null; then
            echo "readability-wm: $tool is not installed (packages xvfb, openbox)"
            exit 77
        fi
    done
    # A desktop of the size the windows are made for.
    exec xvfb-run -a -s "-screen 0 1366x768x24 -nolisten tcp" \
        env QELM_UNDER_WM=1 "$0" "$@"
fi

work=$(mktemp -d)
wm=""
cleanup() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# The manager's own defaults, not the user's settings; it says when it is up.
XDG_CONFIG_HOME="$work" openbox --sm-disable --startup "touch $work/ready" \
    >"$work/openbox.log" 2>&1 &
wm=$!
for _ in $(seq 600); do
    [ -e "$work/ready" ] && break
    kill -0 "$wm" 2>/dev/null || break
    sleep 0.1
done
if [ ! -e "$work/ready" ]; then
    echo "readability-wm: openbox did not start on $DISPLAY"
    cat "$work/openbox.log"
    exit 1
fi

failed=()
run() {
    [ -n "${name:-}" ] || return 0
    echo "=== $name under openbox"
    if ! env "${vars[@]}" "$program" "$name"; then
        failed+=("$name")
    fi
}
name=""
vars=()
while read -r kind rest; do
    case "$kind" in
    test)
        run
        name=${rest%% *}
        program=${rest#* }
        vars=()
        ;;
    env) vars+=("$rest") ;;
    esac
done <"$list"
run

if [ ${#failed[@]} -gt 0 ]; then
    echo "readability-wm: failed under openbox: ${failed[*]}"
    exit 1
fi
echo "readability-wm: every window check passed under openbox"
