#!/usr/bin/env bash
# Runs a command beside a throwaway PostgreSQL server: its own data folder
# under build/, listening on loopback only, stopped and removed afterwards.
# The command sees PGHOST, PGPORT, PGUSER, PGPASSWORD and PGDATABASE.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)

as_pg() {
    if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

# A folder of its own for each run, so that two runs side by side (two
# developers' tests on one checkout) never share or remove each other's server.
mkdir -p "$root/build"
base=$(mktemp -d "$root/build/pg.XXXXXX")
if [ "$(id -u)" -eq 0 ]; then
    chown postgres: "$base"
    # The server's user must reach the folder; a checkout under a private
    # home folder cannot be, so fall back to the temporary folder.
    if ! runuser -u postgres -- test -w "$base"; then
        rm -rf "$base"
        base=$(mktemp -d /tmp/qelm-pg.XXXXXX)
        chown postgres: "$base"
    fi
fi

password=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
printf '%s\n' "$password" > "$base/pwfile"
[ "$(id -u)" -eq 0 ] && chown postgres: "$base/pwfile"
as_pg "$pgbin/initdb" -D "$base/data" -U qelm --pwfile="$base/pwfile" -A scram-sha-256 \
    -E UTF8 --locale=C.UTF-8 >"$base/initdb.log"
rm -f "$base/pwfile"

# A throwaway server: nothing it holds must outlive a crash of the machine,
# so no commit waits for the disk. What the tests see is unchanged: a
# transaction is as visible and as atomic as before, and a test that stops
# and starts the server (pg_ctl stop -m fast) has every commit written first.
# Its databases live for seconds, so no autovacuum worker visits them.
settings="-c fsync=off -c synchronous_commit=off -c full_page_writes=off -c autovacuum=off"
port=""
for try in $(seq 1 20); do
    candidate=$(( 20000 + (RANDOM % 30000) ))
    if as_pg "$pgbin/pg_ctl" -D "$base/data" -l "$base/server.log" -w -t 30 \
        -o "-c listen_addresses=127.0.0.1 -p $candidate -k $base $settings" start >/dev/null; then
        port=$candidate
        break
    fi
done
[ -n "$port" ] || { echo "with-postgres: the server did not start" >&2; cat "$base/server.log" >&2; exit 1; }

stop() {
    as_pg "$pgbin/pg_ctl" -D "$base/data" -m fast -w stop >/dev/null 2>&1 || true
    rm -rf "$base"
}
trap stop EXIT

export PGHOST=127.0.0.1 PGPORT=$port PGUSER=qelm PGPASSWORD=$password PGDATABASE=qelm_test
export QELM_REQUIRE_PG=1
# For a test that stops and starts the server (one that runs alone).
export QELM_PG_BIN=$pgbin QELM_PG_DATA=$base/data QELM_PG_LOG=$base/server.log
export QELM_PG_OPTIONS="-c listen_addresses=127.0.0.1 -p $port -k $base $settings"
"$pgbin/createdb" qelm_test

"$@"
