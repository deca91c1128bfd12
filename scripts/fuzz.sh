#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (preset "fuzz") and runs each one
# for the given number of seconds on a scratch copy of its seed corpus.
# Exits non-zero when a target finds a failure; the reproducer is left in
# fuzz/corpus-run/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
targets=(fuzz_params fuzz_markers fuzz_translate)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${targets[@]}" -j 2

status=0
for t in "${targets[@]}"; do
  seeds="fuzz/corpus/${t#fuzz_}"
  work="fuzz/corpus-run/${t#fuzz_}"
  rm -rf "$work"
  mkdir -p "$work"
  cp -r "$seeds"/. "$work"/ 2>/dev/null || true
  echo "== $t for ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=0 "build-fuzz/fuzz/$t" -max_total_time="$seconds" -max_len=4096 \
        -timeout=10 -artifact_prefix="$work/" "$work" 2>"$work.log"; then
    echo "!! $t failed; see $work.log and the crash file in $work/"
    tail -n 30 "$work.log"
    status=1
  fi
done
exit $status
