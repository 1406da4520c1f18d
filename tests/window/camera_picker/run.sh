#!/bin/sh
# The camera picker in a window under real X input (main.lua beside this
# script checks what the game got): a click on the shutter takes a photo,
# Return starts and ends a video recording, Escape cancels. Each step waits
# for the line the host or the game logs, and is sent again until it shows
# (a repeat that finds the picker gone lands on the game, which the scene
# takes as the tap that brings the next picker).
#   run.sh ORVANE
# Exits 77 (skipped) when Xvfb or xdotool is missing or Xvfb cannot start.
orvane=$1
scene=$(cd "$(dirname "$0")" && pwd)
. "$scene/../helpers.sh"

start_input_test

start_game "$orvane" --test-camera "$scene"
wait_for "The window shows the camera for a photo" || fail "the photo camera did not show"
window=$(game_window camera_picker) || fail "no window named camera_picker"

# The window turned to landscape while the camera shows: the view follows,
# its shutter in the middle of the bar across the new bottom (80 high).
until_logged "The window is resized to 480x320" act windowsize --sync "$window" 480 320 || fail "the window kept its size"
# shellcheck disable=SC2046
until_logged "photo taken" act $(at 240 280) click 1 || fail "the shutter took no photo"
grep -q "photo taken 160x120" "$WINDOW_LOG" || fail "the photo is not the camera's size"

# A tap on the game (the picture's middle once a picker shows, which takes it).
# shellcheck disable=SC2046
until_logged "The window shows the camera for a video" act $(at 160 200) click 1 || fail "the video camera did not show"
until_logged "The camera records a video" act windowfocus --sync "$window" key Return || fail "Return did not start recording"
until_logged "video recorded" act key Return || fail "Return did not end the recording"

mark_log
# shellcheck disable=SC2046
until_logged "The window shows the camera for a photo" act $(at 160 200) click 1 || fail "the photo camera did not show again"
until_logged "photo cancelled" act key Escape || fail "Escape did not cancel"

finish_game
