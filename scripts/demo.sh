#!/usr/bin/env bash
# Builds the module and the host, then starts the host on the demo plant
# database (created with demo data when missing: --create-demo). Extra
# arguments go to the host (see: build/bin/novra_host --help).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs" --target novra_host novra_reports plantdb_tool
db="${NOVRA_DEMO_DB:-$PWD/novra-demo.db}"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: starting under Xvfb." >&2
  exec xvfb-run -a build/bin/novra_host --db "$db" --create-demo "$@"
fi
exec build/bin/novra_host --db "$db" --create-demo "$@"
