#!/usr/bin/env bash
# The seeded data folder check's own proof: it passes a run that leaves the player's data
# alone, fails one that changes, adds or removes a byte of it (a run of the game on its
# default folder and its kept log included), and hands a failing command's status on.
# usage: with_seeded_data_folder_test.sh CHECK DEDUZIZO_BINARY
set -uo pipefail
check=$1
binary=$2

failures=0
own=$(mktemp -d "${TMPDIR:-/tmp}/deduzizo-own.XXXXXX") || exit 1
trap 'rm -rf "$own" "$own.log"' EXIT
# expect NAME STATUS COMMAND...: the check around COMMAND ends with STATUS ("fail": not 0).
expect() {
  local name=$1 expected=$2
  shift 2
  "$check" "$binary" "$@" >/dev/null 2>&1
  local status=$?
  if [[ $expected == fail && $status -eq 0 ]] || [[ $expected != fail && $status -ne $expected ]]; then
    echo "FAIL: $name: the check ended with $status, expected $expected" >&2
    failures=$((failures + 1))
  fi
}

expect "nothing touched" 0 true
expect "a file read" 0 sh -c 'cat "$XDG_DATA_HOME/deduzizo/prefs.sqlite" "$HOME/.local/share/deduzizo/deduzizo_base.json" >/dev/null'
expect "the command's own failure" 3 sh -c 'exit 3'
expect "one byte appended" fail sh -c 'printf x >>"$XDG_DATA_HOME/deduzizo/prefs.sqlite"'
expect "one byte changed in place" fail sh -c 'printf "{" | dd of="$HOME/.local/share/deduzizo/deduzizo_base.json" bs=1 seek=1 conv=notrunc 2>/dev/null'
expect "a file added" fail sh -c 'touch "$HOME/.local/share/deduzizo/prefs.sqlite-wal"'
expect "a file removed" fail sh -c 'rm "$XDG_DATA_HOME/deduzizo/deduzizo_base.json"'
expect "a run of the game without --data-dir" fail "$binary" --headless --seconds 1
# The game keeps its log in the state folder unless it is given a --log-file.
expect "a kept log in \$XDG_STATE_HOME" fail sh -c '"$0" --headless --seconds 1 --data-dir "$1"' "$binary" "$own"
expect "a kept log in \$HOME's state folder" fail sh -c 'unset XDG_STATE_HOME; "$0" --headless --seconds 1 --data-dir "$1"' "$binary" "$own"
expect "a run with a folder and a log file of its own" 0 "$binary" --headless --seconds 1 --data-dir "$own" --log-file "$own.log"

if [[ $failures -ne 0 ]]; then
  exit 1
fi
echo "the seeded data folder check caught every change"
