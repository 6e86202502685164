#!/usr/bin/env bash
# An upward include does not even resolve: each target's real include path (from the build's
# compile_commands.json) finds the headers of its own layer and below, and no others. The
# physics and navigation libraries' headers are found only by the engine, which hides them
# behind its own.
set -euo pipefail
build=${1:?usage: include_path_test.sh BUILD_DIR}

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
deduzizo_game     economy/base_manager.h    yes
deduzizo_game     player/character_weapons.h yes
deduzizo_game     platform/desktop/window.h no
deduzizo_game     app/session.h             no
deduzizo_game     DetourNavMesh.h           no
deduzizo_game     btBulletCollisionCommon.h no
deduzizo_app      app/session.h             yes
deduzizo_app      platform/desktop/window.h yes
deduzizo_app      DetourNavMesh.h           no
platform_tests    support/temp_folder.h     yes
platform_tests    platform/physics/physics_fixture.h yes
platform_tests    economy/economy_scene.h   no
platform_tests    platform/desktop/gl_test_context.h no
game_tests        economy/economy_scene.h   yes
game_tests        app/app_test_support.h    no
app_tests         app/app_test_support.h    yes'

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
