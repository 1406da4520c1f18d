#!/bin/sh
# A camera picker shown again from its own listener, in a window under real
# X input (main.lua beside this script checks what the game got): Return
# takes the photo, the listener shows the camera again, and Escape answers
# the second one, whose listener must hear it. Each step waits for the line
# the host or the game logs, and is sent again until it shows.
#   run.sh ORVANE
# Exits 77 (skipped) when Xvfb or xdotool is missing or Xvfb cannot start.
orvane=$1
scene=$(cd "$(dirname "$0")" && pwd)
. "$scene/../helpers.sh"

start_input_test

start_game "$orvane" --test-camera "$scene"
wait_for "The window shows the camera for a photo" || fail "the camera did not show"
window=$(game_window picker_chain) || fail "no window named picker_chain"
mark_log
until_logged "first photo taken" act windowfocus --sync "$window" key Return || fail "Return took no photo"
wait_for "The window shows the camera for a photo" || fail "the listener's camera did not show"
until_logged "second answer" act key Escape || fail "the second camera's listener heard nothing"

finish_game
