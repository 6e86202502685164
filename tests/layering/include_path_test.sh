#!/usr/bin/env bash
# An upward include does not even resolve: each target's real include path (from the build's
# compile_commands.json) finds the headers of its own layer and below, and no others; each
# game module's library finds its own module and those below it in the table
# (cmake/game_modules.txt), and no higher one. The physics and navigation libraries' headers
# are found only by the engine, which hides them behind its own.
set -euo pipefail
usage='usage: include_path_test.sh BUILD_DIR MODULE_TABLE'
build=${1:?$usage}
table=${2:?$usage}
src=$(dirname "$(realpath "$table")")/../src

# The include folders of the first compile command of an object of `target`.
include_flags() {
  grep -m1 "\"command\": .*CMakeFiles/$1\\.dir/" "$build/compile_commands.json" |
    grep -oE ' -(I|isystem) ?[^ ]+'
}

# target, header, whether it must resolve
cases='
deduzizo_platform platform/core/engine.h    yes
deduzizo_platform platform/physics/colliders.h yes
deduzizo_platform platform/desktop/window.h no
deduzizo_platform economy/base_manager.h    no
deduzizo_platform app/session.h             no
deduzizo_platform DetourNavMesh.h           yes
deduzizo_platform btBulletCollisionCommon.h yes
deduzizo_desktop  platform/desktop/window.h yes
deduzizo_desktop  platform/core/engine.h    yes
deduzizo_desktop  economy/base_manager.h    no
deduzizo_economy  platform/core/engine.h    yes
deduzizo_economy  platform/desktop/window.h no
deduzizo_economy  app/session.h             no
deduzizo_flow     app/session.h             no
deduzizo_flow     DetourNavMesh.h           no
deduzizo_flow     btBulletCollisionCommon.h no
deduzizo_app      app/session.h             yes
deduzizo_app      platform/desktop/window.h yes
deduzizo_app      flow/loading.h            yes
deduzizo_app      DetourNavMesh.h           no
platform_tests    support/temp_folder.h     yes
platform_tests    platform/physics/physics_fixture.h yes
platform_tests    economy/economy_scene.h   no
platform_tests    platform/desktop/gl_test_context.h no
game_tests        economy/economy_scene.h   yes
game_tests        flow/hud_test_scene.h     yes
game_tests        analytics/jorv_analysis_manager.h yes
game_tests        flow/load_scene_manager.h yes
game_tests        app/app_test_support.h    no
app_tests         app/app_test_support.h    yes'

# Each module against each: a header of the other resolves when it stands at or below it in
# the table.
modules=$(awk '$1 == "module" { print $2 }' "$table")
rank=0
for module in $modules; do
  other_rank=0
  for other in $modules; do
    header=$(cd "$src" && find "$other" -name '*.h' | sort | sed -n 1p)
    expected=no
    if [ "$other_rank" -le "$rank" ]; then
      expected=yes
    fi
    [ -n "$header" ] && cases+=$'\n'"deduzizo_$module $header $expected"
    other_rank=$((other_rank + 1))
  done
  rank=$((rank + 1))
done

failures=0
while read -r target header expected; do
  [ -n "$target" ] || continue
  flags=$(include_flags "$target")
  if [ -z "$flags" ]; then
    echo "no compile command for $target"; failures=$((failures + 1)); continue
  fi
  # shellcheck disable=SC2086
  found=$(printf '#if __has_include("%s")\nyes\n#else\nno\n#endif\n' "$header" |
    g++ -E -P -x c++ $flags - | tr -d '[:space:]')
  if [ "$found" != "$expected" ]; then
    echo "$target: $header resolves: $found, expected $expected"; failures=$((failures + 1))
  fi
done <<<"$cases"
[ "$failures" -eq 0 ] && echo "include paths ok"
