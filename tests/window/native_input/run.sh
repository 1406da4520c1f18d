#!/bin/sh
# Native views in a window under real X input (main.lua beside this script
# checks what they did): a left-button drag pans the map, the wheel and
# ctrl+wheel zoom it; a click focuses the text field, typed text and the
# editing keys change it. The game runs on a private Xvfb (display number
# chosen by Xvfb itself); each step waits for the line the game prints, and
# the first gesture on each view is sent again until the game saw it.
#   run.sh ORVANE
# Exits 77 (skipped) when Xvfb or xdotool is missing or Xvfb cannot start.
orvane=$1
scene=$(cd "$(dirname "$0")" && pwd)

command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is not installed: skipped"; exit 77; }
command -v xdotool >/dev/null 2>&1 || { echo "xdotool is not installed: skipped"; exit 77; }

work=$(mktemp -d)
xvfb_pid=""
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# Xvfb writes the number of the display it took once it is ready.
Xvfb -displayfd 3 -screen 0 640x960x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do
  grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null && break
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb could not start: skipped"; exit 77; }
  sleep 0.1
done
grep -q '^[0-9][0-9]*$' "$work/display" || { echo "Xvfb could not start: skipped"; exit 77; }
export DISPLAY=":$(head -n 1 "$work/display")" SDL_VIDEODRIVER=x11
# The window's system libraries keep allocations the leak checker cannot
# trace; the engine's own leaks are checked by the headless scenes.
[ -n "$ASAN_OPTIONS" ] && export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"

log=$work/run.log
fail() { echo "FAILED: $*"; cat "$log"; exit 1; }

# Waits for the text in the game's log (at most tenths x 0.1 s), or for the
# game to end.
wait_for() {
  for _ in $(seq "${2:-300}"); do
    grep -q "$1" "$log" && return 0
    kill -0 "$pid" 2>/dev/null || { grep -q "$1" "$log"; return; }
    sleep 0.1
  done
  return 1
}

# The game runs until its checks end it (the frame count is only a
# backstop); it keeps running without the keyboard focus.
timeout 120 "$orvane" --window --keep-running --frames 100000 "$scene" >"$log" 2>&1 &
pid=$!
wait_for "views ready" || fail "the game did not start"
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^native_input$' | head -n 1)
[ -n "$window" ] || fail "no window named native_input"

at() { echo "mousemove --window $window $1 $2"; }

# The drag, from the map's centre 80 pixels right, sent again until the game
# saw its button come up.
for attempt in 1 2 3 4 5 6; do
  # shellcheck disable=SC2046
  xdotool $(at 160 240) mousedown 1 $(at 180 240) $(at 200 240) $(at 220 240) $(at 240 240) mouseup 1
  wait_for "mouse up 1" 50 && break
  [ "$attempt" -lt 6 ] || fail "the window never took the drag"
done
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
for attempt in 1 2 3 4 5 6; do
  # shellcheck disable=SC2046
  xdotool $(at 290 60) click 1
  wait_for "field began" 50 && break
  [ "$attempt" -lt 6 ] || fail "the field never took the click"
done
xdotool windowfocus --sync "$window" type hello
wait_for "field editing text hello" || fail "the typed text did not arrive"
xdotool key Left Left shift+Left BackSpace
wait_for "field editing text helo" || fail "the editing keys did not arrive"
xdotool key ctrl+a type Z
wait_for "field editing text Z" || fail "ctrl+a and Z did not arrive"

wait "$pid"
status=$?
pid=""
cat "$log"
[ "$status" -eq 0 ] || exit "$status"
grep -Eq "[1-9][0-9]* failed" "$log" && exit 1
grep -q " passed, 0 failed" "$log" || exit 1
exit 0
