#!/bin/sh
# The real program under Xvfb: Ctrl+Alt+E encrypts the open file with a phrase typed twice into the
# hidden boxes, Ctrl+Alt+D decrypts it with the same phrase; the file on disk must first be other
# bytes of the same length and then the original again, byte for byte.
#   encrypt.sh QUILLO
set -eu
. "$(dirname "$0")/lib.sh"
quillo=$(e2e_absolute "$1")
e2e_need xvfb-run xdotool cmp
e2e_under_xvfb "$quillo"
e2e_workdir
printf 'Dear diary,\r\ntoday I wrote\tsomething caf\351 and\nnothing else.\n' >secret.txt
cp secret.txt original.txt

e2e_start_quillo secret.txt
sleep 1
e2e_focus

keys ctrl+alt+e
dialog 'Enter Encryption Phrase'
typed 'open sesame'
keys Return
sleep 0.5
dialog 'Enter Encryption Phrase'  # the second box: the phrase again
typed 'open sesame'
keys Return
closed 'Enter Encryption Phrase'
sleep 1
cmp -s secret.txt original.txt && fail "secret.txt was not encrypted"
[ "$(stat -c %s secret.txt)" = "$(stat -c %s original.txt)" ] || fail "the encrypted file has another length"

editor
keys ctrl+alt+d
dialog 'Enter Decryption Phrase'
typed 'open sesame'
keys Return
closed 'Enter Decryption Phrase'
sleep 1
cmp -s secret.txt original.txt || fail "decrypting did not give the original bytes back"
kill -0 "$pid" 2>/dev/null || fail "quillo is not running"
echo "1 passed, 0 failed"
