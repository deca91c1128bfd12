#!/usr/bin/env bash
# Builds the module with AddressSanitizer/UBSan and runs the whole test suite.
# Extra arguments go to ctest (for example -R db).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
# A throwaway PostgreSQL server for the server plant's tests, stopped on
# every way out; without the binaries those tests skip.
pg_dir=""
stop_pg() { [ -z "$pg_dir" ] || ./scripts/pg-test-server.sh stop "$pg_dir" || true; }
trap stop_pg EXIT
trap 'exit 130' INT TERM
if [ -x /usr/lib/postgresql/15/bin/initdb ]; then
  # One folder per checkout: a server left by an earlier run there is stopped first.
  pg_dir="${TMPDIR:-/tmp}/novra-pg-test-$(printf %s "$PWD" | cksum | cut -d' ' -f1)"
  while IFS='=' read -r key value; do
    case "$key" in NOVRA_PG_HOST|NOVRA_PG_PORT) export "$key=$value" ;; esac
  done < <(./scripts/pg-test-server.sh start "$pg_dir")
  [ -n "${NOVRA_PG_HOST:-}" ] || { echo "the PostgreSQL test server did not start" >&2; exit 1; }
fi
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1
ctest --test-dir build-asan --output-on-failure -j "$jobs" "$@"
