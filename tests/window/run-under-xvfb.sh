#!/bin/sh
# Runs a scene in an SDL2 window on a private virtual X server:
#   run-under-xvfb.sh ORVANE SCENE_DIR FRAMES [HOST OPTIONS...]
# Exits 77 (skipped) when Xvfb is missing or cannot start. WINDOW_ACTIONS in
# the environment names a script run beside the game on the same display
# (what a person does to the window: xdotool; skipped without it). It finds
# the run's log in WINDOW_LOG, the run in WINDOW_PID and the shared waits of
# helpers.sh in WINDOW_HELPERS (it sources them: . "$WINDOW_HELPERS"), and
# waits for the host's lines, never for seconds.
# FRAMES is only a backstop for a scene that waits for something (it ends
# itself once it saw it): make it generous, as a loaded machine runs fewer
# frames a second. The run is ended after WINDOW_TIMEOUT seconds (480).
# Every line of an optional file `expect` in SCENE_DIR must be in the log.
orvane=$1; scene=$2; frames=$3; shift 3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/helpers.sh"

command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is not installed: skipped"; exit 77; }
if [ -n "$WINDOW_ACTIONS" ]; then
  command -v xdotool >/dev/null 2>&1 || { echo "xdotool is not installed: skipped"; exit 77; }
fi

start_xvfb || { echo "Xvfb could not start: skipped"; exit 77; }
logs=$(mktemp -d)
actions_pid=""
trap 'stop_xvfb; [ -n "$actions_pid" ] && kill "$actions_pid" 2>/dev/null; rm -rf "$logs"' EXIT
trap 'exit 1' INT TERM

# The window's system libraries (D-Bus) keep allocations whose stacks the leak
# checker cannot read; the engine's leaks are checked by the headless run of
# the same scene.
[ -n "$ASAN_OPTIONS" ] && export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"
export WINDOW_LOG="$logs/run.log" WINDOW_HELPERS="$here/helpers.sh"
SDL_VIDEODRIVER=x11 timeout "${WINDOW_TIMEOUT:-480}" "$orvane" --window --frames "$frames" "$@" "$scene" \
  >"$WINDOW_LOG" 2>&1 &
export WINDOW_PID=$!
if [ -n "$WINDOW_ACTIONS" ]; then
  sh "$WINDOW_ACTIONS" &
  actions_pid=$!
fi
wait "$WINDOW_PID"
status=$?
cat "$WINDOW_LOG"
# Actions still going when the game ended have nothing left to act on.
if [ -n "$actions_pid" ] && ! kill -0 "$actions_pid" 2>/dev/null; then
  wait "$actions_pid" || echo "the window actions failed"
  actions_pid=""
fi
[ "$status" -eq 0 ] || exit "$status"
checks_passed || exit 1
if [ -f "$scene/expect" ]; then
  while IFS= read -r line; do
    grep -qF -- "$line" "$WINDOW_LOG" || { echo "the output lacks the expected line: $line"; exit 1; }
  done <"$scene/expect"
fi
exit 0
