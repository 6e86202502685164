#!/usr/bin/env bash
# Fails when a compiled file depends on a header of a layer it may not see. It reads the
# dependencies the compiler recorded for every object of a Ninja build (`ninja -t deps`), so
# any way of naming a header is caught: quoted, angle brackets, a relative path.
#
# The layers, by folder (the same under src/ and tests/; tests/support/ is the core's):
#   core     platform/ without platform/desktop/    sees core
#   desktop  platform/desktop/                      sees core, desktop
#   game     the game folders (GAME_FOLDERS)        sees core, game; economy/ never player/
#   app      app/, and bench/                       sees everything
# A header is checked through the files that compile it, so every header of a layer must be
# compiled by a file of its own layer; a header that only higher layers compile is reported.
set -euo pipefail
build=${1:?usage: check_layers.sh BUILD_DIR SOURCE_ROOT [GAME_FOLDERS]}
root=$(realpath "${2:?usage: check_layers.sh BUILD_DIR SOURCE_ROOT [GAME_FOLDERS]}")
game=${3:-economy ai player tablegame flow analytics ads hud}

deps=$(ninja -C "$build" -t deps)
# One line per dependency: the object's source (its first dependency) and the dependency.
pairs=$(awk '/^[^ ]/ { source = ""; next }
             NF { if (source == "") source = $1; else print source "\t" $1 }' <<<"$deps")
if [ -z "$pairs" ]; then
  echo "No dependencies recorded in $build: build it first." >&2
  exit 2
fi
# Every path as it really is (links in the staging folders followed), relative to the root.
paths=$(cut -f1,2 --output-delimiter=$'\n' <<<"$pairs" | sort -u)
real=$(cd "$build" && xargs -d '\n' realpath -m --relative-to="$root" <<<"$paths")

awk -v game="${game// /|}" -F'\t' '
  function layer(p) {
    if (p ~ "^(src|tests)/platform/desktop/") return "desktop"
    if (p ~ "^(src|tests)/platform/" || p ~ "^tests/support/") return "core"
    if (p ~ "^(src|tests)/(" game ")/") return "game"
    if (p ~ "^(src|tests)/app/" || p ~ "^bench/") return "app"
    return ""
  }
  function folder(p) { split(p, parts, "/"); return parts[2] }
  BEGIN {
    sees["core"] = "core"; sees["desktop"] = "core desktop"; sees["game"] = "core game"
    sees["app"] = "core desktop game app"
  }
  FNR == 1 { file++ }
  file == 1 { name[FNR] = $0; next }
  file == 2 { real[name[FNR]] = $0; next }
  {
    from = real[$1]; to = real[$2]; a = layer(from); b = layer(to)
    if (a == "" || b == "") next
    if (a == b) covered[to] = 1
    else headers[to] = 1
    if (index(" " sees[a] " ", " " b " ") == 0) {
      bad[from " depends on " to " (" a " may not see " b ")"] = 1
    } else if (a == "game" && folder(from) == "economy" && folder(to) == "player") {
      bad[from " depends on " to " (economy may not see player)"] = 1
    }
  }
  END {
    for (h in headers) if (!(h in covered) && h ~ /\.h$/)
      bad[h " is compiled only by higher layers: include it from a source of its own layer"] = 1
    n = 0
    for (line in bad) { print line | "sort"; n++ }
    close("sort")
    if (n) { print n " layering fault(s)"; exit 1 }
    print "layering ok"
  }' <(printf '%s\n' "$paths") <(printf '%s\n' "$real") <(printf '%s\n' "$pairs")
