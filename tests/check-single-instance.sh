#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# One game per player and display, on a private Xvfb, with the real program:
# - a start and a second start on ":N" and ":N.0", with and without
#   XDG_RUNTIME_DIR, share one game;
# - the second start's startup id reaches the running game, which tells the
#   launcher "remove" for it from its own window;
# - a game killed by SIGTERM leaves its socket, and the next start is a game;
# - run as root: another user's socket under the old fixed name, another
#   user's directory where the private one would be, and another user's
#   socket in the private directory all still give a game.
#   check-single-instance.sh ONDAMAR STARTUPWATCH
set -u
ondamar=$1
startupwatch=$2

for tool in Xvfb xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run tools/install-deps"; exit 1; }
done

dir=$(mktemp -d)
chmod 755 "$dir"
# The starts' temporary folder, where the private directory falls back to
# (like /tmp: anyone may make files there).
mkdir -m 1777 "$dir/tmp"
pids=""
cleanup() {
  for pid in $pids; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
failed=0
fail() {
  echo "FAIL: $1"
  for log in "$dir"/*.log; do [ -s "$log" ] && { echo "--- $(basename "$log"):"; tail -n 20 "$log"; }; done
  failed=1
}

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$dir/displayfd" >"$dir/xvfb.log" 2>&1 &
pids="$!"
for _ in $(seq 100); do [ -s "$dir/displayfd" ] && break; sleep 0.1; done
number=$(head -n 1 "$dir/displayfd")
[ -n "$number" ] || { fail "Xvfb did not start"; exit 1; }

# start NAME ENV...: starts Ondamar in the background; its pid in $started.
start() {
  name=$1
  shift
  env -u XDG_RUNTIME_DIR -u DESKTOP_STARTUP_ID -u XDG_ACTIVATION_TOKEN -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
    TMPDIR="$dir/tmp" DISPLAY=":$number" HOME="$dir" LANG=C.UTF-8 "$@" "$ondamar" >"$dir/$name.log" 2>&1 &
  started=$!
  pids="$pids $started"
}
# has_window PID: the process shows a window within 30 s (a loaded machine).
has_window() {
  for _ in $(seq 300); do
    xdotool search --onlyvisible --pid "$1" >/dev/null 2>&1 && return 0
    kill -0 "$1" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
# hands_over PID: the process ends with status 0 within 30 s.
hands_over() {
  for _ in $(seq 300); do
    if ! kill -0 "$1" 2>/dev/null; then
      wait "$1"
      return $?
    fi
    sleep 0.1
  done
  return 1
}
stop() {
  kill "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}
export DISPLAY=":$number"

# ":N" and ":N.0" are one desktop; a start with XDG_RUNTIME_DIR finds the
# game started without it.
mkdir -m 700 "$dir/runtime"
start first
first=$started
has_window "$first" || fail "the first start shows no window"
start screen DISPLAY=":$number.0" XDG_RUNTIME_DIR="$dir/runtime"
hands_over "$started" || fail "a start on :$number.0 with XDG_RUNTIME_DIR did not hand over to the game on :$number"
kill -0 "$first" 2>/dev/null || fail "the first game ended"

# A second start with a startup id: the running game says "remove" for it,
# from its own window, which carries the id.
id="ondamar-check-$$_TIME1000"
"$startupwatch" "remove: ID=$id" 30 >"$dir/startupwatch.log" 2>&1 &
watch=$!
pids="$pids $watch"
for _ in $(seq 100); do grep -q ready "$dir/startupwatch.log" && break; sleep 0.1; done
start launched DESKTOP_STARTUP_ID="$id"
hands_over "$started" || fail "a start with a startup id did not hand over"
if wait "$watch"; then
  grep -qx "pid=$first startup-id=$id" "$dir/startupwatch.log" ||
    fail "the remove message did not come from a window of the running game ($first) carrying the startup id"
else
  fail "no \"remove: ID=$id\" on _NET_STARTUP_INFO"
fi

# SIGKILL leaves the socket behind; the next start is a game all the same,
# and takes the socket over. (SIGTERM ends the game politely.)
kill -KILL "$first"
wait "$first" 2>/dev/null
ls "$dir"/tmp/ondamar-*/ondamar-* >/dev/null 2>&1 || [ -d "/run/user/$(id -u)" ] ||
  fail "no socket left behind by the killed game"
start afterkill
after=$started
has_window "$after" || fail "the start after a killed game shows no window"
start again
hands_over "$started" || fail "the start after that did not hand over to the new game"
stop "$after"

# Another user's sockets, where this user's game would be or once was.
if [ "$(id -u)" -ne 0 ]; then
  echo "not root: the checks with another user's sockets are skipped"
else
  listen() { # PATH: a socket that user "nobody" listens on, never answering
    python3 -c '
import os, pwd, socket, sys
nobody = pwd.getpwnam("nobody")
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1]); os.chmod(sys.argv[1], 0o777)
os.setgid(nobody.pw_gid); os.setuid(nobody.pw_uid)
s.listen(8)  # the peer a client sees is the user who listens
print("ready", flush=True)
held = []
while True: held.append(s.accept())  # holds each start that connects
' "$1" >"$dir/foreign.log" 2>&1 &
    pids="$pids $!"
    for _ in $(seq 100); do grep -q ready "$dir/foreign.log" && break; sleep 0.1; done
  }
  rm -rf "$dir"/tmp/ondamar-*
  # The fixed name of earlier versions, without XDG_RUNTIME_DIR.
  listen "$dir/tmp/ondamar-$(id -u)-_$number"
  start oldname
  has_window "$started" || fail "another user's socket under the old name kept the game from starting"
  stop "$started"
  # Another user made the directory first, with a socket in it.
  if [ ! -d "/run/user/$(id -u)" ]; then
    rm -rf "$dir"/tmp/ondamar-*
    setpriv --reuid=nobody --regid=nogroup --clear-groups mkdir -m 755 "$dir/tmp/ondamar-$(id -u)"
    listen "$dir/tmp/ondamar-$(id -u)/ondamar-_$number"
    start squatted
    has_window "$started" || fail "another user's directory kept the game from starting"
    stop "$started"
    # Another user's socket inside this user's own private directory.
    rm -rf "$dir"/tmp/ondamar-*
    mkdir -m 700 "$dir/tmp/ondamar-$(id -u)"
    listen "$dir/tmp/ondamar-$(id -u)/ondamar-_$number"
    start foreignpeer
    has_window "$started" || fail "another user's socket in the private directory kept the game from starting"
    stop "$started"
  fi
fi

[ "$failed" -eq 0 ] && echo "one game per player and display: ok"
exit "$failed"
