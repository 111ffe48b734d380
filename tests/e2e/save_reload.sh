#!/bin/sh
# The real program under Xvfb: open a file, type, save with Ctrl+S; the bytes on disk must be the
# edited text and the file must keep its permissions.
#   save_reload.sh QUILLO
set -eu
. "$(dirname "$0")/lib.sh"
quillo=$(e2e_absolute "$1")
e2e_need xvfb-run xdotool xclip xmessage
e2e_under_xvfb "$quillo"
e2e_workdir
printf 'hello\n' >note.txt
chmod 640 note.txt

e2e_start_quillo note.txt
sleep 1
e2e_focus

timeout 10 xdotool type --delay 40 'saved ' || fail "typing"
timeout 10 xdotool key --delay 60 ctrl+s || fail "xdotool key ctrl+s"
sleep 1

expected=$(printf 'saved hello\n' | od -An -c)
actual=$(od -An -c note.txt)
[ "$actual" = "$expected" ] || fail "note.txt holds [$actual], expected [$expected]"
mode=$(stat -c %a note.txt)
[ "$mode" = 640 ] || fail "note.txt has mode $mode, expected 640"
kill -0 "$pid" 2>/dev/null || fail "quillo is not running"

# Another program changes the file. When Quillo becomes active again it asks; Yes brings the new
# text in. The keyboard goes to a window of another program and back, as a user's click would.
printf 'changed outside\n' >note.txt
xmessage -name otherprogram 'another program' >/dev/null 2>&1 &
other=$!
owid=$(timeout 10 xdotool search --sync --onlyvisible --classname otherprogram | head -n 1) || true
[ -n "$owid" ] || fail "the other program's window did not appear"
timeout 10 xdotool windowfocus --sync "$owid" || true
sleep 0.5
timeout 10 xdotool windowfocus --sync "$wid" || true
sleep 1
timeout 10 xdotool key --delay 60 alt+y || fail "xdotool key alt+y"
sleep 1
kill "$other" 2>/dev/null || true
timeout 10 xdotool windowfocus --sync "$wid" || true
timeout 10 xdotool key --delay 60 ctrl+a ctrl+c || fail "xdotool key ctrl+a ctrl+c"
sleep 0.5
clip=$(timeout 10 xclip -o -selection clipboard 2>/dev/null | tr -d '\r') || fail "nothing on the clipboard"
[ "$clip" = "changed outside" ] || fail "after the reload the document holds [$clip]"

# Nothing is modified any more: the window closes without a question and writes the settings.
timeout 10 xdotool key --delay 60 alt+F4 || fail "xdotool key alt+F4"
i=0
while kill -0 "$pid" 2>/dev/null && [ $i -lt 50 ]; do sleep 0.2; i=$((i + 1)); done
kill -0 "$pid" 2>/dev/null && fail "quillo did not exit after Alt+F4"
pid=""
grep -q '"TabWidth"="4"' config/registry.reg || fail "the settings were not written at exit"
echo "1 passed, 0 failed"
