#!/usr/bin/env bash
# Runs a command on a virtual display of its own and exits with the command's own status.
#
# Tests started in parallel take their display numbers one at a time, so they never race for
# one, and tearing the server down afterwards can never change the command's result.
set -uo pipefail

if [[ $# -eq 0 ]]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/deduzizo-display.XXXXXX") || exit 1
xvfb_pid=
cleanup() {
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  rm -rf "$dir"
}
trap cleanup EXIT

# Only clients holding this session's cookie may use its display.
export XAUTHORITY="$dir/Xauthority"
cookie=$(mcookie)

# Parallel tests take their display numbers one at a time: Xvfb's own search (-displayfd
# alone) and xvfb-run's both race when servers start together. The lock is held until the
# server says it is ready, and the server itself never holds it.
exec 5>"${TMPDIR:-/tmp}/deduzizo-display.lock"
flock 5

# Opened both ways, so that neither side blocks on opening it, whatever happens to the server.
mkfifo "$dir/ready"
exec 4<>"$dir/ready"

# Starts a server on display $1; true once it is ready, false as soon as it has died (or
# after a minute).
start_server() {
  xauth -q add ":$1" . "$cookie" 2>/dev/null || return 1
  Xvfb ":$1" -displayfd 3 -screen 0 "${DEDUZIZO_SCREEN:-1280x720x24}" -nolisten tcp \
    -auth "$XAUTHORITY" 3>&4 4>&- 5>&- >"$dir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local ready tries
  for ((tries = 0; tries < 600; ++tries)); do
    read -r -t 0.1 ready <&4 && return 0
    kill -0 "$xvfb_pid" 2>/dev/null || break
  done
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
  return 1
}

display=
for ((candidate = 90; candidate < 190; ++candidate)); do
  [[ -e /tmp/.X$candidate-lock || -e /tmp/.X11-unix/X$candidate ]] && continue
  if start_server "$candidate"; then
    display=$candidate
    break
  fi
done
exec 4>&- 5>&-
if [[ -z $display ]]; then
  echo "$0: Xvfb did not start:" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi

DISPLAY=":$display" "$@"
