#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# One game per player and display, on a private Xvfb, with the real program:
# - a start and a second start on ":N" and ":N.0" share one game, with
#   XDG_RUNTIME_DIR (the socket there) and without it;
# - the second start's startup id reaches the running game, which tells the
#   launcher "remove" for it from its own window;
# - a game killed by SIGTERM leaves its socket, and the next start is a game;
# - a socket folder that will not do (the player's own open to others, a
#   path too long for a socket, another user's folder) still gives one game,
#   through a folder the program makes; when even that fails, each start is
#   a game and says so on standard error;
# - the running game outlives clients that run it out of file descriptors
#   (and still draws its window meanwhile),
#   say nothing, or say far too much, keeps its socket, and writes nothing
#   about them on the terminal;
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
  # Folders the program made, when the test's temporary folder would not do.
  for note in "$dir"/state/ondamar/socket-folder-*; do
    [ -f "$note" ] || continue
    case $(cat "$note") in */ondamar-*-??????) rm -rf "$(cat "$note")" ;; esac
  done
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
    TMPDIR="$dir/tmp" DISPLAY=":$number" HOME="$dir" XDG_STATE_HOME="$dir/state" LANG=C.UTF-8 "$@" "$ondamar" \
    >"$dir/$name.log" 2>&1 &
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

# ":N" and ":N.0" are one desktop; the socket is in XDG_RUNTIME_DIR.
mkdir -m 700 "$dir/runtime"
runtime="XDG_RUNTIME_DIR=$dir/runtime"
socket="$dir/runtime/ondamar-_$number"
start first "$runtime"
first=$started
has_window "$first" || fail "the first start shows no window"
[ -S "$socket" ] || fail "no socket in XDG_RUNTIME_DIR"
start screen DISPLAY=":$number.0" "$runtime"
hands_over "$started" || fail "a start on :$number.0 did not hand over to the game on :$number"
kill -0 "$first" 2>/dev/null || fail "the first game ended"

# A second start with a startup id: the running game says "remove" for it,
# from its own window, which carries the id.
id="ondamar-check-$$_TIME1000"
"$startupwatch" "remove: ID=$id" 30 >"$dir/startupwatch.log" 2>&1 &
watch=$!
pids="$pids $watch"
for _ in $(seq 100); do grep -q ready "$dir/startupwatch.log" && break; sleep 0.1; done
start launched DESKTOP_STARTUP_ID="$id" "$runtime"
hands_over "$started" || fail "a start with a startup id did not hand over"
if wait "$watch"; then
  grep -qx "pid=$first startup-id=$id" "$dir/startupwatch.log" ||
    fail "the remove message did not come from a window of the running game ($first) carrying the startup id"
else
  fail "no \"remove: ID=$id\" on _NET_STARTUP_INFO"
fi

# client MODE SOCKET [COUNT]: what a broken or hostile client does.
client() {
  python3 -c '
import socket, sys, time
mode, path = sys.argv[1], sys.argv[2]
def connected():
    s = socket.socket(socket.AF_UNIX)
    s.connect(path)
    return s
if mode == "flood":  # many connections at once, held a moment
    held = [connected() for _ in range(int(sys.argv[3]))]
    print("held", flush=True)
    time.sleep(4)
elif mode == "silent":  # says nothing: the game hangs up within 15 s
    s = connected()
    s.settimeout(20)
    began = time.monotonic()
    try:
        s.recv(1)
    except socket.timeout:
        sys.exit("a client that says nothing is still connected after 20 s")
    if time.monotonic() - began > 15:
        sys.exit("a client that says nothing was only dropped after %.0f s" % (time.monotonic() - began))
elif mode == "long":  # 4 MB where a request is a few lines: refused on the way
    s = connected()
    s.settimeout(20)
    try:
        s.sendall(b"front\n" + b"x" * 4000000)
    except (BrokenPipeError, ConnectionResetError):
        sys.exit(0)
    sys.exit("a 4 MB request was read to its end")
' "$@"
}
# The game outlives clients that misbehave, and says nothing about them.
before=$(wc -c <"$dir/first.log")
# Nearly out of file descriptors: a few to spare for what the game does
# meanwhile (Qt loads its image plugins, a sanitizer build opens pipes for its
# checks), and more clients than that. Meanwhile the game's window grows, and
# drawing it takes a descriptor (the X server hands the larger picture's
# shared memory over as one): a game whose clients took them all waits for
# it for ever.
limit=$(prlimit --pid "$first" --nofile --output SOFT,HARD --noheadings | awk '{print $1 ":" $2}')
sockets() { ls -l /proc/"$first"/fd 2>/dev/null | grep -c 'socket:'; }
sockets_before=$(sockets)
prlimit --pid "$first" --nofile="$(($(ls /proc/"$first"/fd | wc -l) + 8)):${limit#*:}"
client flood "$socket" 12 >"$dir/flood.out" &
flood=$!
for _ in $(seq 100); do grep -q held "$dir/flood.out" && break; sleep 0.1; done
window=$(xdotool search --onlyvisible --pid "$first" | head -n 1)
[ -n "$window" ] && xdotool windowsize "$window" 1280 1024 2>/dev/null
wait "$flood" || fail "the flood of clients could not connect"
# The game has let the clients go once it holds no more sockets than before.
for _ in $(seq 100); do [ "$(sockets)" -le "$sockets_before" ] && break; sleep 0.1; done
[ "$(sockets)" -le "$sockets_before" ] || fail "the game still holds the connections of clients that have gone"
prlimit --pid "$first" --nofile="$limit"
[ -S "$socket" ] || fail "the game removed its socket when it ran out of file descriptors"
start afterflood "$runtime"
hands_over "$started" || fail "after running out of file descriptors, the game no longer answers a start"
client silent "$socket" || fail "the game keeps a client that says nothing"
client long "$socket" || fail "the game reads an over-long request"
start afterclients "$runtime"
hands_over "$started" || fail "after the clients that misbehaved, the game no longer answers a start"
kill -0 "$first" 2>/dev/null || fail "the game ended"
[ "$(wc -c <"$dir/first.log")" -eq "$before" ] || {
  echo "the game wrote about the clients on the terminal:"; tail -c +"$((before + 1))" "$dir/first.log"; failed=1
}

# SIGKILL leaves the socket behind; the next start is a game all the same,
# and takes the socket over. (SIGTERM ends the game politely.)
kill -KILL "$first"
wait "$first" 2>/dev/null
[ -S "$socket" ] || fail "no socket left behind by the killed game"
start afterkill "$runtime"
after=$started
has_window "$after" || fail "the start after a killed game shows no window"
start again "$runtime"
hands_over "$started" || fail "the start after that did not hand over to the new game"
stop "$after"

# Two starts at one instant: each asks, finds nobody, and only then (after
# the same pause, which forces the race) goes for the socket. One of them
# is the game, the other hands over to it, and a later start finds the game.
start racer1 ONDAMAR_TEST_START_PAUSE_MS=3000 "$runtime"
racer1=$started
start racer2 ONDAMAR_TEST_START_PAUSE_MS=3000 "$runtime"
racer2=$started
# The first of them to end hands over; the other is the game.
ended=""
for _ in $(seq 300); do
  for racer in $racer1 $racer2; do kill -0 "$racer" 2>/dev/null || ended=$racer; done
  [ -n "$ended" ] && break
  sleep 0.1
done
winner=$racer1
[ "$ended" = "$racer1" ] && winner=$racer2
if [ -z "$ended" ]; then
  fail "two starts at one instant made two games"
elif ! wait "$ended"; then
  fail "of two starts at one instant, the one that ended did not hand over"
elif ! has_window "$winner"; then
  fail "of two starts at one instant, neither is the game"
else
  start afterrace "$runtime"
  hands_over "$started" || fail "a start after the race did not hand over to its game"
fi
stop "$winner"


# one_game NAME ENV...: a start and a second one with the same environment
# share one game, which says nothing about its socket.
one_game() {
  name=$1
  shift
  start "$name" "$@"
  game=$started
  if has_window "$game"; then
    start "$name-second" "$@"
    hands_over "$started" || fail "$name: a second start did not hand over"
    grep -q "otra partida" "$dir/$name.log" && fail "$name: the game says it cannot be found"
  else
    fail "$name: the start shows no window"
  fi
  stop "$game"
}
# Without XDG_RUNTIME_DIR; and with one that others may enter, which is passed over.
one_game noruntime
mkdir -m 755 "$dir/open"
one_game openruntime XDG_RUNTIME_DIR="$dir/open"

# Where the private folder in the temporary folder will not do (where there
# is no /run/user/UID to take first).
uid=$(id -u)
if [ -d "/run/user/$uid" ]; then
  echo "/run/user/$uid exists: the checks of the temporary folder are skipped"
else
  # The player's own, left open to others.
  rm -rf "$dir"/tmp/ondamar-*
  mkdir -m 755 "$dir/tmp/ondamar-$uid"
  one_game openfolder
  # The note lives in the player's state folder, private as the kept games are.
  note="$dir/state/ondamar/socket-folder-$(hostname)"
  [ -f "$note" ] || fail "no note of the folder the program made"
  [ "$(stat -c %a "$dir/state") $(stat -c %a "$dir/state/ondamar") $(stat -c %a "$note")" = "700 700 600" ] ||
    fail "the state folders and the note are not private: $(stat -c '%n %a' "$dir/state" "$dir/state/ondamar" "$note")"
  # A state folder others may read is made private; a link at the note's
  # name is replaced, never written through.
  rm -rf "$dir/state" "$dir"/tmp/ondamar-"$uid"-*
  mkdir -p -m 755 "$dir/state/ondamar"
  echo "de otro programa" >"$dir/victim"
  ln -s "$dir/victim" "$note"
  one_game notelink
  [ "$(cat "$dir/victim")" = "de otro programa" ] || fail "the note was written through a link at its name"
  [ -f "$note" ] && [ ! -L "$note" ] || fail "the link at the note's name is still there"
  [ "$(stat -c %a "$dir/state/ondamar")" = 700 ] || fail "a state folder that others may read stays so"
  rm -rf "$dir/state"
  # A temporary folder so deep that no socket path fits in it.
  deep="$dir/tmp/a-temporary-folder-far-too-deep/for-a-socket-whose-path-must-fit-in-one-hundred-and-eight-bytes"
  mkdir -p "$deep"
  one_game deeptmp TMPDIR="$deep"
  # Nowhere to write the note: each start is a game, and says so.
  rm -rf "$dir/state"
  start nonote XDG_STATE_HOME=/dev/null/state
  game=$started
  has_window "$game" || fail "without a note, the start shows no window"
  start nonote-second XDG_STATE_HOME=/dev/null/state
  has_window "$started" || fail "without a note, the second start shows no window"
  for log in nonote nonote-second; do
    grep -q "^ondamar: .*otra partida" "$dir/$log.log" || fail "$log: a game that cannot be found says nothing"
  done
  stop "$started"
  stop "$game"
fi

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
  one_game oldname
  # Another user made the directory first, with a socket in it.
  if [ ! -d "/run/user/$(id -u)" ]; then
    rm -rf "$dir"/tmp/ondamar-*
    setpriv --reuid=nobody --regid=nogroup --clear-groups mkdir -m 755 "$dir/tmp/ondamar-$(id -u)"
    listen "$dir/tmp/ondamar-$(id -u)/ondamar-_$number"
    one_game squatted
    # Another user's socket inside this user's own private directory.
    rm -rf "$dir"/tmp/ondamar-*
    mkdir -m 700 "$dir/tmp/ondamar-$(id -u)"
    listen "$dir/tmp/ondamar-$(id -u)/ondamar-_$number"
    one_game foreignpeer
  fi
fi

[ "$failed" -eq 0 ] && echo "one game per player and display: ok"
exit "$failed"
