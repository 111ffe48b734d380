#!/bin/sh
# The real program under Xvfb, driven by the keyboard: type two lines, cut the second, paste it at
# the start, undo the paste, then select all and copy. What reaches the system clipboard must be
# the first line alone.
#   editing.sh QUILLO
set -eu
. "$(dirname "$0")/lib.sh"
quillo=$(e2e_absolute "$1")
e2e_need xvfb-run xdotool xclip
e2e_under_xvfb "$quillo"
e2e_workdir

e2e_start_quillo
sleep 1
e2e_focus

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
