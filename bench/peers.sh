#!/bin/bash
# Quillo's Replace All and Find against sed, vim and grep on the shared generated file (about
# 100 MB of C++), best of 3 wall times each. Quillo runs as one process per task (bench_replace's
# one-shot modes) so that, like the peers, it pays for starting, loading and saving.
#
# Usage: bench/peers.sh [BUILD_DIR]   (needs bench_replace built: ninja -C BUILD_DIR bench_replace)
set -eu

build=${1:-build}
bench="$build/bench_replace"
if [ ! -x "$bench" ]; then
  echo "peers.sh: $bench is not built (ninja -C $build bench_replace)" >&2
  exit 1
fi
file=$("$bench" --bench-file)
size=$(stat -c %s "$file")
runs=3
from=int
to=long
missing=nowhere

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quillo-peers.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
work="$scratch/work.cpp"

have_vim=1
if ! command -v vim >/dev/null 2>&1; then
  have_vim=0
  echo "vim not installed: apt-get install vim-nox (skipping vim)"
fi
# No user or system configuration, no viminfo, no swap file: vim as it comes.
vim_batch() { vim -u NONE -i NONE -N -n -es "$@"; }

# Each tool edits its own fresh copy; the copy is made outside the timed part.
quillo_failed() {
  cat "$scratch/last.log" >&2
  return 1
}
# Quillo's own account of its steps goes to last.log; measure keeps the best run's as best.log.
replace_quillo() { "$bench" --replace-all "$1" "$from" "$to" 2>"$scratch/last.log" || quillo_failed; }
replace_sed() { sed -i "s/$from/$to/g" "$1"; }
replace_vim() { vim_batch -c "%s/$from/$to/g" -c 'wq' "$1"; }

# A search that fails ends with status 1 for grep and vim; anything else is a real failure.
find_quillo() { "$bench" --find "$1" "$missing" 2>"$scratch/last.log" || quillo_failed; }
find_grep() {
  local rc=0
  grep -c "$missing" "$1" >/dev/null || rc=$?
  [ "$rc" -le 1 ]
}
find_sed() { sed -n "/$missing/p" "$1" >/dev/null; }
find_vim() {
  local rc=0
  vim_batch -c "/$missing" -c 'q!' "$1" || rc=$?
  [ "$rc" -le 1 ]
}

# best NS of `$2 FILE` over $runs runs; $1 = copy: each run on a fresh copy, kept as out.TOOL.
best_ns=0
measure() {
  local mode=$1 fn=$2 target=$file start t
  best_ns=0
  rm -f "$scratch/last.log" "$scratch/best.log"
  for _ in $(seq "$runs"); do
    if [ "$mode" = copy ]; then
      cp "$file" "$work"
      target=$work
    fi
    start=$(date +%s%N)
    "$fn" "$target"
    t=$(($(date +%s%N) - start))
    if [ "$best_ns" -eq 0 ] || [ "$t" -lt "$best_ns" ]; then
      best_ns=$t
      if [ -f "$scratch/last.log" ]; then mv "$scratch/last.log" "$scratch/best.log"; fi
    fi
  done
  if [ "$mode" = copy ]; then mv "$work" "$scratch/out.${fn#*_}"; fi
}

row() {  # tool ns quillo_ns
  awk -v tool="$1" -v ns="$2" -v q="$3" -v bytes="$size" \
    'BEGIN { printf "  %-34s %9.1f %9.0f %12.2f\n", tool, ns / 1e6, bytes / (ns / 1e9) / 1e6, q / ns }'
}
header() {
  echo
  echo "== $1"
  printf "  %-34s %9s %9s %12s\n" tool ms MB/s quillo/peer
}

echo "peers on $file ($size bytes), best of $runs"

header "Replace All \"$from\" -> \"$to\" (case-sensitive, not whole words; load + replace + save)"
measure copy replace_quillo
quillo_ns=$best_ns
quillo_steps=$(cat "$scratch/best.log")
row "quillo (bench_replace --replace-all)" "$quillo_ns" "$quillo_ns"
measure copy replace_sed
row "sed -i 's/$from/$to/g'" "$best_ns" "$quillo_ns"
if [ "$have_vim" = 1 ]; then
  measure copy replace_vim
  row "vim -es '%s/$from/$to/g' wq" "$best_ns" "$quillo_ns"
fi
echo "  quillo's best run: $quillo_steps"
if ! cmp -s "$scratch/out.quillo" "$scratch/out.sed"; then
  echo "  MISMATCH: quillo and sed wrote different files"
fi
if [ "$have_vim" = 1 ] && ! cmp -s "$scratch/out.quillo" "$scratch/out.vim"; then
  echo "  MISMATCH: quillo and vim wrote different files"
fi
rm -f "$scratch"/out.*

header "Find \"$missing\" (matches nothing; load + search)"
measure read find_quillo
quillo_ns=$best_ns
quillo_steps=$(cat "$scratch/best.log")
row "quillo (bench_replace --find)" "$quillo_ns" "$quillo_ns"
measure read find_grep
row "grep -c $missing" "$best_ns" "$quillo_ns"
measure read find_sed
row "sed -n '/$missing/p'" "$best_ns" "$quillo_ns"
if [ "$have_vim" = 1 ]; then
  measure read find_vim
  row "vim -es '/$missing' q!" "$best_ns" "$quillo_ns"
fi
echo "  quillo's best run: $quillo_steps"
