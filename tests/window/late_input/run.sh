#!/bin/sh
# Input handled long after it happened, under real X input (main.lua beside
# this script checks it): every frame of the game takes at least 300 ms, and
# a frame holds on while a gesture is sent, so the whole gesture reaches the
# game in one batch at the start of the next frame. Each step waits for the
# line the game prints.
#   run.sh ORVANE
# Exits 77 (skipped) when Xvfb or xdotool is missing or Xvfb cannot start.
orvane=$1
scene=$(cd "$(dirname "$0")" && pwd)
. "$scene/../helpers.sh"

command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is not installed: skipped"; exit 77; }
command -v xdotool >/dev/null 2>&1 || { echo "xdotool is not installed: skipped"; exit 77; }

work=$(mktemp -d)
WINDOW_PID=""
cleanup() {
  [ -n "$WINDOW_PID" ] && kill "$WINDOW_PID" 2>/dev/null
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT INT TERM
start_xvfb || { echo "Xvfb could not start: skipped"; exit 77; }
export SDL_VIDEODRIVER=x11
# The window's system libraries keep allocations the leak checker cannot
# trace; the engine's own leaks are checked by the headless scenes.
[ -n "$ASAN_OPTIONS" ] && export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"
# Where the game looks for the files that hold a frame.
export LATE_INPUT_GATE="$work/gate"
mkdir "$LATE_INPUT_GATE"

WINDOW_LOG=$work/run.log
fail() { echo "FAILED: $*"; cat "$WINDOW_LOG"; exit 1; }

# The game runs until its checks end it (the frame count is only a
# backstop); it keeps running without the keyboard focus.
# The time limit only ends a hang.
timeout "${WINDOW_TIMEOUT:-480}" "$orvane" --window --keep-running --frames 1000000 "$scene" >"$WINDOW_LOG" 2>&1 &
WINDOW_PID=$!
wait_for "late input ready" || fail "the game did not start"
window=$(game_window late_input) || fail "no window named late_input"

at() { echo "mousemove --window $window $1 $2"; }

# Moves, harmless when repeated, until the game saw the pointer; then the
# keyboard focus for the modifier keys.
# shellcheck disable=SC2046
until_logged "pointer seen" act $(at 300 20) $(at 300 24) || fail "the window never took the pointer"
act windowfocus --sync "$window" || fail "the window did not take the focus"

# Sends a gesture while a frame of the game holds on: "hold" makes the next
# frame wait, its line says it does, and "sent" lets it go once the gesture
# is in the X server's hands (the pointer query after it is a round trip).
held_gesture() {
  mark_log
  : >"$LATE_INPUT_GATE/hold"
  wait_for "frame holds the input" || return 1
  act "$@" getmouselocation || return 1
  : >"$LATE_INPUT_GATE/sent"
}

# Shift and the right button held only for a notch, then a move away.
# shellcheck disable=SC2046
held_gesture $(at 40 60) keydown shift mousedown 3 click 5 mouseup 3 keyup shift $(at 280 150) \
  || fail "the first gesture was not sent"
wait_for "scroll checked" || fail "the scroll was not checked"
# A notch over the map left of its centre, then a click on the centre.
# shellcheck disable=SC2046
held_gesture $(at 120 330) click 4 $(at 160 330) click 1 || fail "the second gesture was not sent"
wait_for "map tap at" || fail "the click on the map did not arrive"

wait "$WINDOW_PID"
status=$?
WINDOW_PID=""
cat "$WINDOW_LOG"
[ "$status" -eq 0 ] || exit "$status"
grep -Eq "[1-9][0-9]* failed" "$WINDOW_LOG" && exit 1
grep -q " passed, 0 failed" "$WINDOW_LOG" || exit 1
exit 0
