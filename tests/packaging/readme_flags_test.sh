#!/usr/bin/env bash
# Every flag that `deduzizo --help` lists has its row in the README's "Every flag" table.
#
# usage: readme_flags_test.sh DEDUZIZO_BINARY README
set -euo pipefail
binary=$1
readme=$2

help=$("$binary" --help)
table=$(sed -n '/^## Every flag$/,/^## /p' "$readme" | grep '^| `' || true)
[ -n "$table" ] || { echo "readme_flags_test: $readme has no \"Every flag\" table" >&2; exit 1; }
missing=()
for flag in $(grep -oE -- '(^|[^a-z-])--[a-z][a-z-]*' <<<"$help" | grep -oE -- '--[a-z-]+' | sort -u); do
  grep -qE -- "^\| \`$flag( [A-Z]+)?\`" <<<"$table" || missing+=("$flag")
done
if [ ${#missing[@]} -ne 0 ]; then
  echo "readme_flags_test: the README's \"Every flag\" table lacks ${missing[*]}" >&2
  exit 1
fi
echo "readme_flags_test: every flag of --help is in the README"
