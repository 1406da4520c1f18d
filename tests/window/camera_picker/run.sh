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

WINDOW_LOG=$work/run.log
fail() { echo "FAILED: $*"; cat "$WINDOW_LOG"; exit 1; }

# The game ends itself after its checks (the frame count is only a backstop);
# it keeps running without the keyboard focus. The time limit only ends a hang.
timeout "${WINDOW_TIMEOUT:-480}" "$orvane" --window --keep-running --test-camera --frames 1000000 "$scene" \
  >"$WINDOW_LOG" 2>&1 &
WINDOW_PID=$!
wait_for "The window shows the camera for a photo" || fail "the photo camera did not show"
window=$(game_window camera_picker) || fail "no window named camera_picker"

at() { echo "mousemove --window $window $1 $2"; }

# The shutter sits in the middle of the bar across the bottom (80 high).
# shellcheck disable=SC2046
until_logged "photo taken" act $(at 160 440) click 1 || fail "the shutter took no photo"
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

wait "$WINDOW_PID"
status=$?
WINDOW_PID=""
cat "$WINDOW_LOG"
[ "$status" -eq 0 ] || exit "$status"
grep -Eq "[1-9][0-9]* failed" "$WINDOW_LOG" && exit 1
grep -q " passed, 0 failed" "$WINDOW_LOG" || exit 1
exit 0
