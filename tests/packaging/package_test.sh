#!/usr/bin/env bash
# Builds the Debian package into a scratch folder, as `make package` does, and checks it: it
# depends on the shared libraries' packages (SDL2, SQLite, curl, ...), the font and the OpenGL
# driver, never on a build tool or a -dev package; and unpacked (dpkg -x, no root needed) its
# game plays 10 s headless from an unrelated folder.
#
# usage: package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2

scratch=$(mktemp -d "${TMPDIR:-/tmp}/dz-package-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "package_test: $*" >&2; failures=$((failures + 1)); }

if ! cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  echo "package_test: cpack failed" >&2
  exit 1
fi
debs=("$scratch"/out/deduzizo_"$version"_*.deb)
[ -f "${debs[0]}" ] || { echo "package_test: no deduzizo_${version}_*.deb was built" >&2; exit 1; }
deb=${debs[0]}

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsqlite3-0 libcurl4 libepoxy0 fonts-dejavu-core fonts-comfortaa libgl1-mesa-dri; do
  # Debian 13 names some of them with a t64 suffix (libcurl4t64).
  grep -qE "(^|, )$needed(t64)?( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
for tool in -dev build-essential cmake ninja-build pkg-config clang gcc g\\+\\+ xvfb python3; do
  ! grep -qE -- "(^|, )[a-z0-9.+-]*$tool( |,|$)" <<<"$depends" || fail "Depends names a build tool ($tool): $depends"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"

dpkg -x "$deb" "$scratch/root"
mkdir -p "$scratch/elsewhere" "$scratch/home"
status=0
(cd "$scratch/elsewhere" &&
  HOME=$scratch/home XDG_DATA_HOME=$scratch/home/data XDG_STATE_HOME=$scratch/home/state \
    XDG_CONFIG_HOME=$scratch/home/config \
    "$scratch/root/usr/bin/deduzizo" --headless --seconds 10 --data-dir "$scratch/data") \
  >"$scratch/run.out" 2>"$scratch/run.err" || status=$?
if [ "$status" -ne 0 ] || ! grep -q "scene *GamePlay" "$scratch/run.out"; then
  fail "the packaged game did not play 10 s (exit $status)"
  sed 's/^/  | /' "$scratch/run.out" "$scratch/run.err" >&2
fi

if [ "$failures" -ne 0 ]; then
  echo "package_test: $failures failures" >&2
  exit 1
fi
echo "package_test: $(basename "$deb") depends on $depends"
