#!/bin/sh
# The real program under Xvfb, driven by the keyboard: type two lines, cut the second, paste it at
# the start, undo the paste, then select all and copy. What reaches the system clipboard must be
# the first line alone.
#   editing.sh QUILLO
set -eu
quillo=$1
case $quillo in /*) ;; *) quillo=$PWD/$quillo ;; esac

if [ "${EDITING_INNER:-}" != 1 ]; then
  for tool in xvfb-run xdotool xclip; do
    if ! command -v $tool >/dev/null 2>&1; then
      echo "$tool not found"
      exit 0
    fi
  done
  EDITING_INNER=1
  export EDITING_INNER
  exec timeout -k 5 90 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$quillo"
fi

work=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*"
  if [ -s "$work/out.txt" ]; then echo "-- quillo's output:"; cat "$work/out.txt"; fi
  exit 1
}
QUILLO_CONFIG_DIR=$work/config
export QUILLO_CONFIG_DIR
cd "$work"

"$quillo" >out.txt 2>&1 &
pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quillo$' | head -n 1) || true
[ -n "$wid" ] || fail "no window named Quillo appeared"
sleep 1
# There is no window manager: give the window the keyboard ourselves.
timeout 10 xdotool windowfocus --sync "$wid" || true
sleep 0.5

keys() { timeout 10 xdotool key --delay 60 "$@" || fail "xdotool key $*"; sleep 0.3; }
timeout 10 xdotool type --delay 40 'hello world' || fail "typing"
keys Return
timeout 10 xdotool type --delay 40 'second line' || fail "typing"
keys shift+Home ctrl+x    # cut the second line's text
keys Up Home ctrl+v       # paste it at the start of the first line
keys ctrl+z               # and take the paste back
keys ctrl+a ctrl+c        # copy everything

clip=$(timeout 10 xclip -o -selection clipboard 2>/dev/null | tr -d '\r') || fail "nothing on the clipboard"
# Everything is "hello world" and an empty second line (the shell drops the trailing breaks).
[ "$clip" = "hello world" ] || fail "clipboard holds [$clip], expected [hello world] and an empty line"
kill -0 "$pid" 2>/dev/null || fail "quillo is not running"
echo "1 passed, 0 failed"
