#!/usr/bin/env bash
# Installs the build into a scratch root, as a package would (DESTDIR, and another prefix than
# the build was configured for), and checks that the installed game stands on its own: its
# files are in place, it finds its content beside itself when started from an unrelated
# folder, plays 10 s headless and exits 0, and prints its version; and that a binary without
# its content names every place it looked.
#
# usage: install_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2

scratch=$(mktemp -d "${TMPDIR:-/tmp}/dz-install-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
prefix=/opt/deduzizo-test  # not the build's prefix: the game must find its content by its place
installed=$scratch/root$prefix
failures=0
fail() { echo "install_test: $*" >&2; failures=$((failures + 1)); }

if ! DESTDIR=$scratch/root cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1; then
  cat "$scratch/install.log" >&2
  echo "install_test: cmake --install failed" >&2
  exit 1
fi

# The files a desktop and a package manager look for.
app_id=example.deduzizo.DeduzIzo
for file in bin/deduzizo share/deduzizo/scenes.json share/deduzizo/icon.json \
  share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
  share/icons/hicolor/scalable/apps/deduzizo.svg share/doc/deduzizo/README.md; do
  [ -s "$installed/$file" ] || fail "missing $file"
done
[ -x "$installed/bin/deduzizo" ] || fail "bin/deduzizo is not executable"
desktop=$installed/share/applications/$app_id.desktop
for line in "Exec=deduzizo" "Icon=deduzizo" "Type=Application" "Name=DeduzIzo"; do
  grep -qx "$line" "$desktop" 2>/dev/null || fail "the desktop entry lacks $line"
done
grep -q "<release version=\"$version\"" "$installed/share/metainfo/$app_id.metainfo.xml" 2>/dev/null ||
  fail "the metainfo does not carry version $version"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" \
  "$installed/share/metainfo/$app_id.metainfo.xml" 2>/dev/null || fail "the metainfo does not launch the desktop entry"
# appstreamcli is the desktop's own checker; without it the checks above stand alone.
if command -v appstreamcli >/dev/null 2>&1 &&
  ! appstreamcli validate --no-net "$installed/share/metainfo/$app_id.metainfo.xml" >"$scratch/appstream.log" 2>&1; then
  fail "appstreamcli finds errors in the metainfo:"
  sed 's/^/  | /' "$scratch/appstream.log" >&2
fi
head -c 4 "$installed/share/icons/hicolor/scalable/apps/deduzizo.svg" | grep -q "<svg" ||
  fail "the scalable icon is no SVG"
# Each PNG is the size its folder says (the width and height of its IHDR chunk).
for size in 16 22 24 32 48 64 128 256 512; do
  png=$installed/share/icons/hicolor/${size}x${size}/apps/deduzizo.png
  got=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]) if d[:8]==b"\x89PNG\r\n\x1a\n" else "no PNG")' "$png" 2>/dev/null || echo missing)
  [ "$got" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $got"
done

# A player's start: from another folder, with nothing of the build tree's around. HOME and the
# XDG folders are the scratch's, so that no folder of the player's is touched.
mkdir -p "$scratch/elsewhere" "$scratch/home"
run() {
  (cd "$scratch/elsewhere" &&
    HOME=$scratch/home XDG_DATA_HOME=$scratch/home/data XDG_STATE_HOME=$scratch/home/state \
      XDG_CONFIG_HOME=$scratch/home/config "$@")
}
status=0
run "$installed/bin/deduzizo" --headless --seconds 10 --data-dir "$scratch/data" \
  >"$scratch/run.out" 2>"$scratch/run.err" || status=$?
if [ "$status" -ne 0 ] || ! grep -q "session report" "$scratch/run.out" ||
  ! grep -q "scene *GamePlay" "$scratch/run.out"; then
  fail "the installed game did not play 10 s (exit $status)"
  sed 's/^/  | /' "$scratch/run.out" "$scratch/run.err" >&2
fi

status=0
out=$(run "$installed/bin/deduzizo" --version 2>&1) || status=$?
[[ $status -eq 0 && $out =~ ^deduzizo\ $version\ \(build\ [^\)]+\)$ ]] ||
  fail "--version printed '$out' (exit $status), not 'deduzizo $version (build ...)'"

# The same binary with no content beside it says where it looked.
mkdir -p "$scratch/lonely/bin"
cp "$installed/bin/deduzizo" "$scratch/lonely/bin/"
status=0
run "$scratch/lonely/bin/deduzizo" --headless --seconds 1 --data-dir "$scratch/data2" \
  >"$scratch/lonely.out" 2>"$scratch/lonely.err" || status=$?
if [ "$status" -eq 0 ]; then
  echo "install_test: note: the build's own prefix holds an installed game; the lonely binary found it"
elif [ "$status" -ne 1 ] || ! grep -qF "$scratch/lonely/share/deduzizo" "$scratch/lonely.err"; then
  fail "a binary without content exited $status without naming $scratch/lonely/share/deduzizo"
  sed 's/^/  | /' "$scratch/lonely.err" >&2
fi

if [ "$failures" -ne 0 ]; then
  echo "install_test: $failures failures" >&2
  exit 1
fi
echo "install_test: the installed game found its content and played"
