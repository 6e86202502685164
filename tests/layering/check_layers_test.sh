#!/usr/bin/env bash
# Shows that check_layers.py catches each way of reaching a higher layer or module, and a
# circle of engine folders. A scratch tree is compiled by a real Ninja build whose include
# path sees everything (as if the staging had leaked), so the recorded dependencies are the
# only line of defence.
set -euo pipefail
checker=$(realpath "${1:?usage: check_layers_test.sh CHECKER}")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

# Each file names itself: g++ takes headers of equal text and time under #pragma once for one.
put() { mkdir -p "$(dirname "$1")"; printf '// %s\n%s\n' "$1" "$2" >"$1"; }

# The scratch game's modules, bottom to top.
mkdir cmake
printf '%s\n' 'module hud' 'module economy' 'module player' 'module flow' >cmake/game_modules.txt

# Headers, one per layer, plus a core header that reaches up itself, one only the app uses
# and a module's header that only a higher module compiles.
put src/platform/core/engine.h '#pragma once'
put src/platform/content/scene.h '#pragma once'
put src/platform/desktop/window.h '#pragma once'
put src/hud/label.h '#pragma once'
put src/hud/only_above.h '#pragma once'
put src/economy/wallet.h '#pragma once'
put src/player/probe.h '#pragma once'
put src/flow/panel.h '#pragma once'
put src/app/session.h '#pragma once'
put src/platform/core/leaky.h '#include "../../economy/wallet.h"'
put src/platform/core/unused_below.h '#pragma once'
put tests/economy/economy_scene.h '#pragma once'

# Allowed.
put src/platform/core/engine.cpp '#include "platform/core/engine.h"'
put src/platform/content/scene.cpp '#include "platform/content/scene.h"
#include "platform/core/engine.h"'
put src/platform/desktop/window.cpp '#include "platform/desktop/window.h"
#include <platform/core/engine.h>'
put src/hud/label.cpp '#include "hud/label.h"'
put src/player/probe.cpp '#include "player/probe.h"
#include "economy/wallet.h"'
put src/economy/wallet.cpp '#include "economy/wallet.h"
#include "hud/label.h"'
put src/flow/panel.cpp '#include "flow/panel.h"
#include "hud/only_above.h"
#include "player/probe.h"'
put src/app/session.cpp '#include "app/session.h"
#include "platform/desktop/window.h"
#include "platform/core/unused_below.h"'
put tests/economy/wallet_test.cpp '#include "economy/economy_scene.h"
#include "flow/panel.h"'
# Not allowed, one way each.
put src/platform/core/quoted.cpp '#include "economy/wallet.h"'
put src/platform/core/angle.cpp '#include <app/session.h>'
put src/platform/core/relative.cpp '#include "../../economy/wallet.h"'
put src/platform/core/desktop.cpp '#include "platform/desktop/window.h"'
put src/platform/core/through_header.cpp '#include "platform/core/leaky.h"'
put src/platform/core/reads_scenes.cpp '#include "platform/content/scene.h"'
put src/economy/economy.cpp '#include "player/probe.h"'
put src/economy/upward.cpp '#include "flow/panel.h"'
put src/economy/front_end.cpp '#include "app/session.h"'
put src/player/window.cpp '#include "platform/desktop/window.h"'
put src/platform/desktop/game.cpp '#include "economy/wallet.h"'
put tests/platform/core/engine_test.cpp '#include "economy/economy_scene.h"'
put src/stray/stray.cpp '// in no layer'

mkdir build
{
  echo 'rule cc'
  echo "  command = g++ -MD -MF \$out.d -I$scratch/src -I$scratch/tests -c \$in -o \$out"
  echo '  depfile = $out.d'
  echo '  deps = gcc'
  for source in $(find src tests -name '*.cpp' | sort); do
    echo "build $source.o: cc ../$source"
  done
} >build/build.ninja
ninja -C build >/dev/null

expected='folders depend on each other: platform/content platform/core (src/platform/content/scene.cpp -> src/platform/core/engine.h; src/platform/core/reads_scenes.cpp -> src/platform/content/scene.h)
src/economy/economy.cpp depends on src/player/probe.h (economy may not see player, which stands above it)
src/economy/front_end.cpp depends on src/app/session.h (game may not see app)
src/economy/upward.cpp depends on src/flow/panel.h (economy may not see flow, which stands above it)
src/hud/only_above.h is compiled by no file of its own module hud: include it from one of its sources
src/platform/core/angle.cpp depends on src/app/session.h (core may not see app)
src/platform/core/desktop.cpp depends on src/platform/desktop/window.h (core may not see desktop)
src/platform/core/quoted.cpp depends on src/economy/wallet.h (core may not see game)
src/platform/core/relative.cpp depends on src/economy/wallet.h (core may not see game)
src/platform/core/through_header.cpp depends on src/economy/wallet.h (core may not see game)
src/platform/core/unused_below.h is compiled by no file of its own layer core: include it from one of its sources
src/platform/desktop/game.cpp depends on src/economy/wallet.h (desktop may not see game)
src/player/window.cpp depends on src/platform/desktop/window.h (game may not see desktop)
src/stray/ belongs to no layer: name it in cmake/game_modules.txt
tests/platform/core/engine_test.cpp depends on tests/economy/economy_scene.h (core may not see game)
15 layering fault(s)'
status=0
actual=$("$checker" build .) || status=$?
if [ "$status" -ne 1 ] || [ "$actual" != "$expected" ]; then
  echo "checker exited $status; expected 1 and these lines:"
  diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi

# The same tree without the faulty files passes.
faulty="$(echo "$actual" | grep -o '^[^ ]*\.cpp' | sort -u) src/platform/core/reads_scenes.cpp
src/stray/stray.cpp"
rm $faulty
rmdir src/stray
sed -i "$(printf '\\|^build %s\\.o:|d;' $faulty)" build/build.ninja
put src/platform/core/below.cpp '#include "platform/core/unused_below.h"'
put src/hud/above.cpp '#include "hud/only_above.h"'
for source in src/platform/core/below.cpp src/hud/above.cpp; do
  echo "build $source.o: cc ../$source" >>build/build.ninja
done
ninja -C build >/dev/null
expected='layering ok'
status=0
actual=$("$checker" build .) || status=$?
if [ "$status" -ne 0 ] || [ "$actual" != "$expected" ]; then
  echo "the tree without its faults: checker exited $status; expected 0 and these lines:"
  diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi
echo "$actual"
