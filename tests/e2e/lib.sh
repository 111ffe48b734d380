# Start-up shared by the runs of the real program under Xvfb. A script sources this file first:
#   . "$(dirname "$0")/lib.sh"
# and then sets quillo to the program (e2e_absolute helps) before it starts anything.

# The path made absolute, so that it still holds after a cd into the work folder.
e2e_absolute() {
  case $1 in
    /*) printf '%s\n' "$1" ;;
    *) printf '%s\n' "$PWD/$1" ;;
  esac
}

# A machine without one of these tools skips the run rather than failing it.
e2e_need() {
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "$tool not found"
      exit 0
    fi
  done
}

# Runs the calling script again inside its own X server, with the same arguments; the second run
# goes on past this call. The variable tells the two runs apart: $0 is still the script here.
e2e_under_xvfb() {
  if [ "${QUILLO_E2E_INNER:-}" = 1 ]; then return 0; fi
  QUILLO_E2E_INNER=1
  export QUILLO_E2E_INNER
  # The whole run is bounded, whatever hangs inside it.
  exec timeout -k 5 90 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
}

fail() {
  echo "FAILED: $*"
  if [ -s "${work:-}/out.txt" ]; then echo "-- quillo's output:"; cat "$work/out.txt"; fi
  exit 1
}

e2e_cleanup() {
  if [ -n "${pid:-}" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}

# A fresh folder to work in, removed at exit together with a quillo still running. Its settings
# are our own, so the user's cannot change what the run sees.
e2e_workdir() {
  work=$(mktemp -d)
  pid=""
  trap e2e_cleanup EXIT
  QUILLO_CONFIG_DIR=$work/config
  export QUILLO_CONFIG_DIR
  cd "$work"
}

# Starts quillo with these arguments, its output in out.txt, and waits for its window: pid and wid.
e2e_start_quillo() {
  "$quillo" "$@" >out.txt 2>&1 &
  pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quillo$' | head -n 1) || true
  [ -n "$wid" ] || fail "no window named Quillo appeared"
}

# There is no window manager: every window that should have the keyboard gets it from us.
e2e_focus() {
  timeout 10 xdotool windowfocus --sync "$wid" || true
  sleep 0.5
}

# Keyboard steps for the scripts, each given time to take effect.
keys() { timeout 10 xdotool key --delay 60 "$@" || fail "xdotool key $*"; sleep 0.3; }
typed() { timeout 10 xdotool type --delay 40 "$1" || fail "typing $1"; sleep 0.3; }
# Waits for the dialog with this caption and gives it the keyboard.
dialog() {
  did=$(timeout 10 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1) || true
  [ -n "$did" ] || fail "no dialog named [$1] appeared"
  timeout 10 xdotool windowfocus --sync "$did" || true
  sleep 0.3
}
# Waits until no window with this caption is visible any more.
closed() {
  i=0
  while timeout 5 xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; do
    [ $i -lt 50 ] || fail "the dialog [$1] did not close"
    sleep 0.2
    i=$((i + 1))
  done
}
editor() { timeout 10 xdotool windowfocus --sync "$wid" || true; sleep 0.3; }
