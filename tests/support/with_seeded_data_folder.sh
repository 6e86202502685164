#!/usr/bin/env bash
# Runs a command (the whole test run) as a player's machine would meet it: HOME,
# XDG_DATA_HOME and XDG_STATE_HOME point at a scratch folder, HOME's and XDG_DATA_HOME's each
# holding a data folder seeded as a player's (a full saved base and the preferences a run
# leaves), HOME's and XDG_STATE_HOME's each a state folder with the log a run keeps, and the
# run fails when a single byte of any of them changed, or a file in them came or went. The
# command's own failure wins.
#
# usage: with_seeded_data_folder.sh DEDUZIZO_BINARY COMMAND [ARGS...]
#   DEDUZIZO_BINARY seeds the folder: one short headless run on it.
set -uo pipefail

if [[ $# -lt 2 ]]; then
  echo "usage: $0 DEDUZIZO_BINARY COMMAND [ARGS...]" >&2
  exit 2
fi
binary=$1
shift

scratch=$(mktemp -d "${TMPDIR:-/tmp}/deduzizo-seeded.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT

# The open floor of the player's base full, and the preferences a run of the game keeps. The
# rest of what the run leaves goes, so that a session started on the folder shows too: it
# makes them again.
seed="$scratch/seed"
mkdir -p "$seed"
kinds='"Pipsqueak Doodle", "Wobbly Bap", "Snoozle Pom", "Crumbly Tock", "Fizzlewick", "Wobbly Bap"'
printf '{"ids": [%s]}\n' "$kinds" >"$seed/deduzizo_base.json"
seed_state="$scratch/seed-state"
if ! XDG_STATE_HOME="$seed_state" "$binary" --headless --seconds 3 --data-dir "$seed" \
  >"$scratch/seed.log" 2>&1 ||
  [[ ! -s $seed/prefs.sqlite || ! -s $seed_state/deduzizo/deduzizo.log ]]; then
  echo "$0: the data folder could not be seeded:" >&2
  cat "$scratch/seed.log" >&2
  exit 1
fi
find "$seed" -mindepth 1 ! -name deduzizo_base.json ! -name prefs.sqlite -delete

data_folders=("$scratch/home/.local/share/deduzizo" "$scratch/xdg/deduzizo")
state_folders=("$scratch/home/.local/state/deduzizo" "$scratch/xdg-state/deduzizo")
for folder in "${data_folders[@]}" "${state_folders[@]}"; do
  mkdir -p "$(dirname "$folder")"
done
for folder in "${data_folders[@]}"; do cp -a "$seed" "$folder"; done
for folder in "${state_folders[@]}"; do cp -a "$seed_state/deduzizo" "$folder"; done
folders=("${data_folders[@]}" "${state_folders[@]}")

# Every entry with its kind, size and mode, and every file's content hash.
manifest() {
  local folder
  for folder in "${folders[@]}"; do
    if [[ ! -d $folder ]]; then
      echo "missing: $folder"
      continue
    fi
    (cd "$folder" && find . -printf '%P %y %s %m\n' | sort &&
      find . -type f -print0 | sort -z | xargs -0 -r sha256sum) | sed "s|^|$folder: |"
  done
}
manifest >"$scratch/before"

HOME="$scratch/home" XDG_DATA_HOME="$scratch/xdg" XDG_STATE_HOME="$scratch/xdg-state" "$@"
status=$?

manifest >"$scratch/after"
if ! diff -u "$scratch/before" "$scratch/after" >"$scratch/changes"; then
  echo "$0: the run changed the player's data folder (\$HOME/.local/share/deduzizo or" \
    "\$XDG_DATA_HOME/deduzizo) or state folder (\$HOME/.local/state/deduzizo or" \
    "\$XDG_STATE_HOME/deduzizo):" >&2
  cat "$scratch/changes" >&2
  [[ $status -ne 0 ]] || status=1
fi
exit "$status"
