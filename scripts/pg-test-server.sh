#!/usr/bin/env bash
# A throwaway PostgreSQL server for the tests: its own data folder, a Unix
# socket in that folder, no TCP, settings that trade durability for speed.
#   pg-test-server.sh start DIR   prints NOVRA_PG_HOST=... NOVRA_PG_PORT=...
#   pg-test-server.sh stop DIR    stops the server and removes DIR
# As root the server runs as the postgres system user (initdb refuses root).
set -euo pipefail

bin=${PG_BIN:-/usr/lib/postgresql/15/bin}
usage() { echo "usage: $0 start|stop DIR" >&2; exit 2; }
[ $# -eq 2 ] || usage
action=$1
dir=$2

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

stop_server() {
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w -t 30 stop >/dev/null 2>&1 || {
      # pg_ctl could not stop it: end the postmaster named in its own pid file.
      pid=$(head -n 1 "$dir/data/postmaster.pid" 2>/dev/null || true)
      if [ -n "$pid" ] && [ "$(ps -o comm= -p "$pid" 2>/dev/null)" = postgres ]; then
        kill -QUIT "$pid" 2>/dev/null || true
      fi
    }
  fi
}

case "$action" in
  start)
    [ -x "$bin/initdb" ] || { echo "PostgreSQL binaries not found in $bin" >&2; exit 1; }
    # A server left behind by an earlier run in the same folder goes first.
    if [ -d "$dir" ]; then
      stop_server
      rm -rf "$dir"
    fi
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    [ "$(id -u)" -eq 0 ] && chown postgres: "$dir"
    chmod 700 "$dir"
    as_owner "$bin/initdb" -D "$dir/data" -U postgres --auth-local=trust --auth-host=reject \
      --encoding=UTF8 --locale=C.UTF-8 --no-instructions >"$dir/initdb.log" 2>&1 \
      || { cat "$dir/initdb.log" >&2; exit 1; }
    # Only the superuser gets in without a password.
    cat >"$dir/data/pg_hba.conf" <<HBA
local all postgres trust
local all all scram-sha-256
HBA
    # The socket lives in DIR and nothing listens on TCP, so the port only
    # names the socket file.
    port=$(( 20000 + ($$ % 20000) ))
    cat >>"$dir/data/postgresql.conf" <<CONF
listen_addresses = ''
unix_socket_directories = '$dir'
port = $port
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 200
password_encryption = scram-sha-256
CONF
    as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start >/dev/null \
      || { cat "$dir/server.log" >&2; exit 1; }
    echo "NOVRA_PG_HOST=$dir"
    echo "NOVRA_PG_PORT=$port"
    ;;
  stop)
    [ -d "$dir" ] || exit 0
    stop_server
    rm -rf "$dir"
    ;;
  *) usage ;;
esac
