#!/bin/sh
# Runs a scene in an SDL2 window on a private virtual X server:
#   run-under-xvfb.sh ORVANE SCENE_DIR FRAMES [HOST OPTIONS...]
# Exits 77 (skipped) when Xvfb is missing or cannot start. WINDOW_ACTIONS in
# the environment names a script run beside the game on the same display
# (what a person does to the window: xdotool; skipped without it).
orvane=$1; scene=$2; frames=$3; shift 3

command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is not installed: skipped"; exit 77; }
if [ -n "$WINDOW_ACTIONS" ]; then
  command -v xdotool >/dev/null 2>&1 || { echo "xdotool is not installed: skipped"; exit 77; }
fi

display=""
xvfb_pid=""
for n in $(seq 140 170); do
  [ -e /tmp/.X$n-lock ] && continue
  Xvfb :$n -screen 0 640x960x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  sleep 1
  if kill -0 "$xvfb_pid" 2>/dev/null; then display=":$n"; break; fi
  xvfb_pid=""
done
[ -n "$display" ] || { echo "Xvfb could not start: skipped"; exit 77; }
trap 'kill "$xvfb_pid" 2>/dev/null' EXIT INT TERM

# The window's system libraries (D-Bus) keep allocations whose stacks the leak
# checker cannot read; the engine's leaks are checked by the headless run of
# the same scene.
[ -n "$ASAN_OPTIONS" ] && export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"
[ -n "$WINDOW_ACTIONS" ] && DISPLAY=$display sh "$WINDOW_ACTIONS" &
output=$(DISPLAY=$display SDL_VIDEODRIVER=x11 timeout 60 "$orvane" --window --frames "$frames" "$@" "$scene" 2>&1)
status=$?
echo "$output"
[ "$status" -eq 0 ] || exit "$status"
echo "$output" | grep -Eq "[1-9][0-9]* failed" && exit 1
echo "$output" | grep -q " passed, 0 failed" || exit 1
exit 0
