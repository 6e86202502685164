#!/usr/bin/env bash
# Fails when a lower layer includes a higher one: the platform never includes game or
# front-end code, and the game never includes the front end.
src=${1:?usage: layering_test.sh SRC_DIR}
game='economy|ai|player|tablegame|flow|analytics|ads'
bad=$(grep -rnE "#include \"($game|app)/" "$src/platform"; grep -rnE '#include "app/' "$src"/{economy,ai,player,tablegame,flow,analytics,ads} 2>/dev/null)
if [ -n "$bad" ]; then
  echo "Upward includes:"; echo "$bad"; exit 1
fi
echo "layering ok"
