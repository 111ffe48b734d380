#!/bin/bash
# Runs every benchmark, then times `wc -l` on the same generated file for scale.
set -eu
build=${1:-build}
for b in "$build"/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_counters_tabular=true
done
file="${TMPDIR:-/tmp}/quillo-bench-100mb.cpp"
if [ -f "$file" ]; then
  echo "== wc -l on the same file ($(stat -c %s "$file") bytes), best of 5"
  best=""
  for _ in 1 2 3 4 5; do
    start=$(date +%s%N)
    wc -l "$file" >/dev/null
    t=$(( $(date +%s%N) - start ))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  awk -v ns="$best" -v bytes="$(stat -c %s "$file")" \
    'BEGIN { printf "wc -l: %.1f ms, %.0f MB/s\n", ns / 1e6, bytes / (ns / 1e9) / 1e6 }'
fi
