#!/bin/sh
# A game stuck in a Lua loop in a window ends when the window is asked to
# close: the host's thread takes no events while the loop runs, so the
# watchdog sees the close request itself, and a few seconds later stops the
# loop ("interrupted!" with its traceback in the log); the run ends as a
# closed window ends it (status 0). A loop in applicationExit, after a close
# the frames took, is stopped the same way.
#   close_stuck.sh ORVANE GAME_DIR
# Exits 77 (skipped) when Xvfb or xdotool is missing or Xvfb cannot start.
orvane=$1; game=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/helpers.sh"

start_input_test
limit=${WINDOW_TIMEOUT:-300}

# Runs the game in the mode and asks its window to close once it says it
# loops; status holds the exit status.
close_run() {
  WINDOW_LOG=$work/$1.log
  log_mark=0
  timeout "$limit" "$orvane" --window --frames 1000000 --url "stuck:$1" "$game" >"$WINDOW_LOG" 2>&1 &
  WINDOW_PID=$!
  wait_for "^looping" || fail "$1: the game did not loop"
  window=$(game_window "$(basename "$game")") || fail "$1: no window"
  # Sent again until the run ends: a request sent before the window took
  # its protocols would go unheard.
  until_ended python3 "$here/close_window.py" "$window"
  wait_game
  [ "$status" -eq 0 ] || fail "$1: the run ended with $status"
  logged "main.lua:[0-9]*: interrupted!" || fail "$1: no interrupted! error naming its line"
  logged "stack traceback" || fail "$1: no traceback"
  logged "applicationExit heard" || fail "$1: the app did not end as usual"
  cat "$WINDOW_LOG"
}

# 1. enterFrame loops: the watchdog takes the close request.
close_run loop
logged "The window is asked to close while the game does not answer" || fail "loop: the close request was not seen"
# 2. The frames go on and take the close request; applicationExit then loops.
close_run exit
echo "2 passed, 0 failed"
