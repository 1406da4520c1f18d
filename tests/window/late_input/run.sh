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

start_input_test
# Where the game looks for the files that hold a frame.
export LATE_INPUT_GATE="$work/gate"
mkdir "$LATE_INPUT_GATE"

start_game "$orvane" "$scene"
wait_for "late input ready" || fail "the game did not start"
window=$(game_window late_input) || fail "no window named late_input"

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

finish_game
