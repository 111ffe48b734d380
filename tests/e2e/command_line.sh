#!/bin/sh
# The program's command line as a user meets it.
set -eu
quillo=$1
"$quillo" --help | grep -q '^Usage: quillo'
"$quillo" --version | grep -Eq '^Quillo [0-9]+\.[0-9]+'
echo "1 passed, 0 failed"
