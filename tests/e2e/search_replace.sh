#!/bin/sh
# The real program under Xvfb, driven by the keyboard: Find selects the first "cat" and typing over
# it leaves "dog"; Replace then asks before each later "cat": No for the first, Yes to all for the
# rest. Saved with Ctrl+S, the bytes on disk show every step: a Find that selected nothing would
# have put "dog" at the start, a skip or a Yes to all that misbehaved would change the cats.
#   search_replace.sh QUILLO
set -eu
. "$(dirname "$0")/lib.sh"
quillo=$(e2e_absolute "$1")
e2e_need xvfb-run xdotool
e2e_under_xvfb "$quillo"
e2e_workdir
printf 'a cat, a cat, a cat, a cat\n' >pets.txt

e2e_start_quillo pets.txt
sleep 1
e2e_focus

keys ctrl+f
dialog 'Search Text'
typed cat
keys Return               # OK is the default button
closed 'Search Text'
editor
typed dog                 # replaces the selected match

keys ctrl+r
dialog 'Replace Text'
keys ctrl+a               # the field comes filled with the last search
typed cat
keys Tab                  # on to "Replace with"
typed cow
keys Return
dialog 'Confirm Replace'
keys alt+n                # keep the second cat
sleep 0.5
dialog 'Confirm Replace'
keys alt+a                # and replace all the others
closed 'Confirm Replace'

editor
keys ctrl+s
expected=$(printf 'a dog, a cat, a cow, a cow\n' | od -An -c)
i=0
while actual=$(od -An -c pets.txt) && [ "$actual" != "$expected" ] && [ $i -lt 25 ]; do
  sleep 0.2
  i=$((i + 1))
done
[ "$actual" = "$expected" ] || fail "pets.txt holds [$actual], expected [$expected]"
kill -0 "$pid" 2>/dev/null || fail "quillo is not running"
echo "1 passed, 0 failed"
