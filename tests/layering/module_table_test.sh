#!/usr/bin/env bash
# The module table's two readers, the build's (DeduzizoLayers.cmake) and the layering
# check's (check_layers.py), read the same modules from a good table and both refuse a line
# that is not "module NAME", a comment or a blank one: the order has no exceptions, such as a
# pair allowed to include upward.
set -euo pipefail
usage='usage: module_table_test.sh CHECKER LAYERS_CMAKE'
checker=$(realpath "${1:?$usage}")
layers=$(realpath "${2:?$usage}")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$layers" "$scratch/DeduzizoLayers.cmake"
printf 'message(STATUS "modules: ${DEDUZIZO_GAME_MODULES}")\n' >>"$scratch/DeduzizoLayers.cmake"
table=$scratch/game_modules.txt

# The modules each reader finds in the table, as "a;b;c", or its complaint.
read_by_cmake() {
  cmake -P "$scratch/DeduzizoLayers.cmake" 2>&1 | tr '\n' ' ' | tr -s ' ' |
    grep -oE "modules: [a-z_;]*|cannot read the line '[^']*'"
}
read_by_checker() {
  python3 - "$checker" "$table" <<'EOF' 2>&1
import os, sys
sys.path.insert(0, os.path.dirname(sys.argv[1]))
import check_layers
print("modules: " + ";".join(check_layers.read_table(sys.argv[2])))
EOF
}

good=$'# the order\nmodule hud\n\nmodule economy\nmodule flow'
failures=0
expect() {  # table text, what the build's reader says, what the check's reader says
  printf '%s\n' "$1" >"$table"
  local cmake_says checker_says
  cmake_says=$(read_by_cmake) || true
  checker_says=$(read_by_checker) || true
  if [ "$cmake_says" != "$2" ]; then
    echo "build's reader of [$1]: '$cmake_says', expected '$2'"; failures=$((failures + 1))
  fi
  if [ "$checker_says" != "$3" ]; then
    echo "check's reader of [$1]: '$checker_says', expected '$3'"; failures=$((failures + 1))
  fi
}

expect "$good" 'modules: hud;economy;flow' 'modules: hud;economy;flow'
for line in 'pending hud>flow' 'module hud>flow' 'module economy flow' 'hud'; do
  expect "$good"$'\n'"$line" "cannot read the line '$line'" \
    "$table: cannot read line: $line"
done
[ "$failures" -eq 0 ] && echo "module table ok"
