#!/usr/bin/env bash
# scripts/pg-test-server.sh: a server answers on its socket only, a server
# left behind in the same folder does not block the next start, stop
# removes everything. Exit 77 (skipped) without the PostgreSQL binaries.
set -euo pipefail
script=$1
[ -x /usr/lib/postgresql/15/bin/initdb ] || exit 77
dir="${TMPDIR:-/tmp}/novra-pg-script-test-$$"
trap '"$script" stop "$dir" >/dev/null 2>&1 || true' EXIT

env_of() { sed -n "s/^$1=//p"; }
fail() { echo "FAIL: $*" >&2; exit 1; }
# The pid file goes a moment before the process itself.
gone() { for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done; return 1; }

out=$("$script" start "$dir")
host=$(env_of NOVRA_PG_HOST <<<"$out")
port=$(env_of NOVRA_PG_PORT <<<"$out")
[ "$host" = "$dir" ] || fail "NOVRA_PG_HOST is '$host', not '$dir'"
[ "$(psql -h "$host" -p "$port" -U postgres -Atc 'SHOW listen_addresses')" = "" ] || fail "listens on TCP"
[ "$(psql -h "$host" -p "$port" -U postgres -Atc 'SHOW fsync')" = "off" ] || fail "fsync is on"
first_pid=$(head -n 1 "$dir/data/postmaster.pid")

# The first server is still running: starting again in the same folder replaces it.
out=$("$script" start "$dir")
port=$(env_of NOVRA_PG_PORT <<<"$out")
[ "$(psql -h "$dir" -p "$port" -U postgres -Atc 'SELECT 1')" = "1" ] || fail "second server does not answer"
gone "$first_pid" || fail "the first server is still running"
second_pid=$(head -n 1 "$dir/data/postmaster.pid")

"$script" stop "$dir"
[ ! -e "$dir" ] || fail "stop left $dir behind"
gone "$second_pid" || fail "stop left the server running"
# Stopping what is not there is not an error.
"$script" stop "$dir"
echo ok
