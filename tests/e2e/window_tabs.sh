#!/bin/sh
# The real program under Xvfb: started with a C++ and an SQL file, it shows its window with two
# tabs. A screenshot of the screen is kept in ARTIFACTS (window_tabs.png) for a look by eye.
#   window_tabs.sh QUILLO ARTIFACTS
set -eu
. "$(dirname "$0")/lib.sh"
quillo=$(e2e_absolute "$1")
artifacts=$(e2e_absolute "$2")
e2e_need xvfb-run
mkdir -p "$artifacts"
e2e_under_xvfb "$quillo" "$artifacts"
e2e_workdir
cat >a.cpp <<'SOURCE'
// A comment line in the C++ highlighter's comment colour.
#include <cstdio>

int main(int argc, char** argv) {
  const char* greeting = "Hello, tabs";
  for (int i = 0; i < 3; ++i) std::printf("%s %d\n", greeting, i + 42);
  return 0;
}
SOURCE
cat >b.sql <<'SOURCE'
-- An SQL comment
select name, count(*) from users where id > 10 group by name;
SOURCE

e2e_start_quillo --debug-dump-tabs a.cpp b.sql
# The dump comes once the files are open; then give the window its first paint.
i=0
while ! grep -q '^tab 2:' out.txt; do
  i=$((i + 1))
  [ "$i" -le 100 ] || fail "the tabs were not reported"
  sleep 0.1
done
sleep 1

shot() {
  if command -v import >/dev/null 2>&1; then
    timeout 20 import -window root "$artifacts/$1.png" || fail "no screenshot"
  else
    timeout 20 xwd -root -silent -out "$artifacts/$1.xwd" || fail "no screenshot"
  fi
}
e2e_focus
shot window_tabs

grep -qx 'tab 1: a.cpp \[C++\]' out.txt || fail "tab 1 is not a.cpp with C++"
grep -qx 'tab 2: b.sql \[SQL\] (active)' out.txt || fail "tab 2 is not b.sql with SQL, active"
[ "$(grep -c '^tab ' out.txt)" -eq 2 ] || fail "not exactly two tabs"
kill -0 "$pid" 2>/dev/null || fail "quillo is not running"

# The first tab, by a click on its caption, shows the C++ document.
timeout 10 xdotool mousemove --window "$wid" 28 62 click 1 || true
sleep 1
shot window_tabs_cpp

# Exit through the window's own command: the program ends by itself, with status 0.
timeout 10 xdotool key alt+F4 || true
i=0
while kill -0 "$pid" 2>/dev/null; do
  i=$((i + 1))
  [ "$i" -le 50 ] || fail "quillo did not end after Alt+F4"
  sleep 0.1
done
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "quillo ended with status $status"
echo "1 passed, 0 failed"
