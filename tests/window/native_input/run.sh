#!/bin/sh
# Native views in a window under real X input (main.lua beside this script
# checks what they did): a left-button drag pans the map, the wheel and
# ctrl+wheel zoom it; a click focuses the text field, typed text and the
# editing keys change it. Each step waits for the line the game prints; only
# what is harmless twice (a move, the click on the field) is sent again
# until the game saw it.
#   run.sh ORVANE
# Exits 77 (skipped) when Xvfb or xdotool is missing or Xvfb cannot start.
orvane=$1
scene=$(cd "$(dirname "$0")" && pwd)
. "$scene/../helpers.sh"

start_input_test

start_game "$orvane" "$scene"
wait_for "views ready" || fail "the game did not start"
window=$(game_window native_input) || fail "no window named native_input"

# Moves, harmless when repeated, until the game saw the pointer: a gesture
# sent again would pan or zoom the map twice.
# shellcheck disable=SC2046
until_logged "pointer seen" act $(at 300 450) $(at 300 454) || fail "the window never took the pointer"
# The drag, from the map's centre 80 pixels right, once.
# shellcheck disable=SC2046
act $(at 160 240) mousedown 1 $(at 180 240) $(at 200 240) $(at 220 240) $(at 240 240) mouseup 1
wait_for "mouse up 1" || fail "the window never took the drag"
# shellcheck disable=SC2046
xdotool $(at 160 240) click 1
wait_for "map tap 1 " || fail "no tap after the drag"
# shellcheck disable=SC2046
xdotool $(at 160 240) click 4 $(at 200 240) click 1
wait_for "map tap 2 " || fail "no tap after the wheel"
# shellcheck disable=SC2046
xdotool $(at 120 240) keydown ctrl click 4 keyup ctrl $(at 200 240) click 1
wait_for "map tap 3 " || fail "no tap after ctrl+wheel"

# A click on the text field, sent again until it took the keyboard; then the
# keys, to the window given the focus.
# shellcheck disable=SC2046
until_logged "field began" act $(at 290 60) click 1 || fail "the field never took the click"
xdotool windowfocus --sync "$window" type hello
wait_for "field editing text hello" || fail "the typed text did not arrive"
xdotool key Left Left shift+Left BackSpace
wait_for "field editing text helo" || fail "the editing keys did not arrive"
xdotool key ctrl+a type Z
wait_for "field editing text Z" || fail "ctrl+a and Z did not arrive"

finish_game
