#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Ondamar in a Wayland session: Weston, with XWayland, and Qt's Wayland
# plugin installed. With QT_QPA_PLATFORM unset the program must still open
# its windows as X windows, where it can place them; with no X display at
# all it runs natively on Wayland and tells the player that the compositor
# places the windows.
#   check-wayland.sh ONDAMAR
set -u
ondamar=$1

for tool in weston xwininfo; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run tools/install-deps"; exit 1; }
done
[ -n "$(ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so 2>/dev/null)" ] ||
  { echo "Qt's Wayland plugin (qt6-wayland) is missing: run tools/install-deps"; exit 1; }

dir=$(mktemp -d)
chmod 700 "$dir"
weston_pid=""
ondamar_pid=""
cleanup() {
  [ -n "$ondamar_pid" ] && kill "$ondamar_pid" 2>/dev/null
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
fail() {
  echo "$1"
  echo "--- weston:"; tail -n 20 "$dir/weston.log"
  echo "--- ondamar:"; cat "$dir/ondamar.log"
  [ -f "$dir/second.log" ] && { echo "--- its second start:"; cat "$dir/second.log"; }
  exit 1
}

export XDG_RUNTIME_DIR="$dir"
socket=ondamar-check
weston --backend=headless-backend.so --xwayland --socket="$socket" --width=1280 --height=1024 \
  --idle-time=0 >"$dir/weston.log" 2>&1 &
weston_pid=$!

# Weston names the display its XWayland listens on.
display=""
for _ in $(seq 100); do
  display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$dir/weston.log" | head -n 1)
  [ -n "$display" ] && break
  kill -0 "$weston_pid" 2>/dev/null || fail "weston did not start"
  sleep 0.1
done
[ -n "$display" ] || fail "weston started no XWayland"

env -u QT_QPA_PLATFORM WAYLAND_DISPLAY="$socket" DISPLAY="$display" HOME="$dir" LANG=C.UTF-8 \
  "$ondamar" >"$dir/ondamar.log" 2>&1 &
ondamar_pid=$!

shown=""
for _ in $(seq 150); do
  if xwininfo -display "$display" -root -tree 2>/dev/null | grep -q '"ONDAMAR"'; then
    kill -0 "$ondamar_pid" 2>/dev/null || fail "Ondamar ended"
    echo "its window is an X window on $display"
    shown=yes
    break
  fi
  kill -0 "$ondamar_pid" 2>/dev/null || fail "Ondamar ended before it showed a window"
  sleep 0.1
done
[ -n "$shown" ] || fail "no X window titled ONDAMAR on $display: the program did not choose X11"
kill "$ondamar_pid"
wait "$ondamar_pid" 2>/dev/null
ondamar_pid=""

# Without X (no DISPLAY) the program runs natively on Wayland, where the
# compositor places the windows: it says so in Spanish and goes on.
env -u QT_QPA_PLATFORM -u DISPLAY WAYLAND_DISPLAY="$socket" HOME="$dir" LANG=C.UTF-8 \
  "$ondamar" >"$dir/ondamar.log" 2>&1 &
ondamar_pid=$!
said=""
for _ in $(seq 150); do
  grep -q "^ondamar: sin XWayland, " "$dir/ondamar.log" && said=yes && break
  kill -0 "$ondamar_pid" 2>/dev/null || fail "Ondamar ended on Wayland without X"
  sleep 0.1
done
[ -n "$said" ] || fail "on Wayland without X the program did not say that the compositor places the windows"
# A second start hands over to it: the game is up and serving its events.
env -u QT_QPA_PLATFORM -u DISPLAY WAYLAND_DISPLAY="$socket" HOME="$dir" LANG=C.UTF-8 \
  timeout 30 "$ondamar" >"$dir/second.log" 2>&1 || fail "a second start on Wayland without X did not hand over to the game"
kill -0 "$ondamar_pid" 2>/dev/null || fail "Ondamar ended on Wayland without X"
[ "$(wc -l <"$dir/ondamar.log")" -eq 1 ] || fail "more than the one line on Wayland without X"
echo "without X it runs on Wayland and says where the windows go"
exit 0
