#!/usr/bin/env bash
# Shows that tools/unused_members.py names the members used nowhere else, and only those: a
# scratch tree's header declares members of each kind, some used from a source, a test or
# the content, some not.
set -euo pipefail
script=$(realpath "${1:?usage: unused_members_test.sh SCRIPT}")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
mkdir -p src/kit tests content

cat >src/kit/spawner.h <<'CPP'
#pragma once
#include <vector>
// A comment that names nothing declared below.
struct Spawner : Component {
  float interval = 2;          // used by the source
  int neverRead{0};            // unused, with a brace initialiser
  std::vector<int> queue;      // used by a test
  bool fromContent = false;    // named by a content file
  Spawner() = default;
  ~Spawner();
  bool operator==(const Spawner&) const = default;
  void Awake() override;       // defined in the source
  void Forgotten(int count);   // unused, declared only
  template <class T>
  T Pick() const { return T{}; }  // unused, with a body
  struct Slot {
    int heldBy = -1;           // unused, in a nested record
  };
  enum class Mode { Slow, Fast };
};
CPP
cat >src/kit/spawner.cpp <<'CPP'
#include "kit/spawner.h"
void Spawner::Awake() { interval = 1; }
CPP
echo 'TEST(Spawner, Queue) { Spawner s; s.queue.clear(); }' >tests/spawner_test.cpp
echo '{"fromContent": true}' >content/spawner.json

expected='src/kit/spawner.h:6 neverRead
src/kit/spawner.h:13 Forgotten
src/kit/spawner.h:15 Pick
src/kit/spawner.h:17 heldBy'
actual=$(python3 "$script" .)
if [ "$actual" != "$expected" ]; then
  echo "expected these lines:"
  diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi
echo "unused members found"
