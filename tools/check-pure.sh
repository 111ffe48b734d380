#!/bin/sh
# Fails when a pure folder includes a Qt header: the core must build and test without Qt.
root=${1:-.}
found=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(Q[A-Za-z]+|Qt[A-Za-z]*/)' \
  "$root/src/runtime" "$root/src/platform" "$root/src/editor" "$root/src/highlighters" "$root/src/export" \
  "$root/src/print" "$root/src/crypto" "$root/src/hexview" 2>/dev/null;
  find "$root/src/app" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \) -exec \
    grep -nHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(Q[A-Za-z]+|Qt[A-Za-z]*/)' {} + 2>/dev/null)
if [ -n "$found" ]; then
  echo "Qt headers included from pure folders:"
  echo "$found"
  exit 1
fi
echo "pure folders include no Qt header"
