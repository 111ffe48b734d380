#!/bin/sh
# Fails when a folder of src/ includes a folder above it. The layers, lowest first:
#   runtime -> platform -> crypto, highlighters -> editor -> export, print, hexview -> app -> qt -> app/widgets
# Each folder below lists what its files may include (besides the standard library, Qt where
# allowed, and itself).
root=${1:-.}
status=0
allowed() {
  case "$1" in
    runtime) echo "runtime" ;;
    platform) echo "runtime platform" ;;
    crypto) echo "runtime crypto" ;;
    highlighters) echo "runtime platform highlighters" ;;
    editor) echo "runtime platform highlighters editor" ;;
    export) echo "runtime platform highlighters editor export" ;;
    print) echo "runtime platform highlighters editor print" ;;
    hexview) echo "runtime platform hexview" ;;
    app) echo "runtime platform crypto highlighters editor export print hexview app" ;;
    qt) echo "runtime platform qt" ;;
    app/widgets) echo "runtime platform crypto highlighters editor export print hexview app qt app/widgets toolbar" ;;
    *) echo "" ;;
  esac
}
for dir in runtime platform crypto highlighters editor export print hexview app qt app/widgets; do
  [ -d "$root/src/$dir" ] || continue
  ok=$(allowed "$dir")
  for f in "$root/src/$dir"/*.h "$root/src/$dir"/*.cpp; do
    [ -f "$f" ] || continue
    # The folder part of every quoted include: "editor/SrcEdit.h" -> editor, "app/widgets/X.h" -> app/widgets.
    for inc in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)\/[^/"]*".*/\1/p' "$f"); do
      case " $ok " in
        *" $inc "*) ;;
        *) echo "${f#$root/}: includes $inc/, which is not below src/$dir"; status=1 ;;
      esac
    done
    # A quoted include without a folder would hide where it points.
    if grep -qE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]*"' "$f"; then
      echo "${f#$root/}: quoted include without its folder"; status=1
    fi
  done
done
[ $status -eq 0 ] && echo "no folder includes a folder above it"
exit $status
