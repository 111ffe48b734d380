#!/bin/sh
# The headless export as a user runs it: the real program on the sample, against the golden files.
set -eu
quillo=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Settings of our own, so the user's colours cannot change the output.
QUILLO_CONFIG_DIR=$work/config
export QUILLO_CONFIG_DIR
cp "$data/sample.cpp" "$work/sample.cpp"
cd "$work"

"$quillo" --export-html sample.cpp >out.html
cmp out.html "$data/sample.html"
"$quillo" --export-rtf sample.cpp -o out.rtf
cmp out.rtf "$data/sample.rtf"
# The one-line document «int x;», byte for byte.
cp "$data/one-line/a.cpp" a.cpp
"$quillo" --export-html a.cpp >a.html
cmp a.html "$data/one-line/a.html"
"$quillo" --export-rtf a.cpp >a.rtf
cmp a.rtf "$data/one-line/a.rtf"

# Never over the document itself; an error is one line and exit status 1.
status=0
"$quillo" --export-html sample.cpp -o sample.cpp 2>err.txt || status=$?
test "$status" -eq 1
test "$(wc -l <err.txt)" -eq 1
cmp sample.cpp "$data/sample.cpp"
test ! -e config

# Devices, pipes and our own output are written in place, never replaced.
"$quillo" --export-html sample.cpp -o /dev/null
test -c /dev/null
"$quillo" --export-html sample.cpp -o /dev/stdout | cat >piped.html
cmp piped.html "$data/sample.html"
printf 'head\n' >log.html
"$quillo" --export-html sample.cpp -o /dev/stdout >>log.html
{ printf 'head\n'; cat "$data/sample.html"; } | cmp - log.html
mkfifo fifo
status=0
timeout 20 "$quillo" --export-html sample.cpp -o fifo 2>err.txt || status=$?
test "$status" -eq 1
grep -q "^quillo: Cannot save fifo: no program is reading from the pipe$" err.txt
test -p fifo
if mknod full c 1 7 2>/dev/null; then
  status=0
  "$quillo" --export-html sample.cpp -o full 2>err.txt || status=$?
  test "$status" -eq 1
  grep -q "^quillo: Cannot save full: No space left on device$" err.txt
  test -c full
fi
echo "1 passed, 0 failed"
