# Shell functions the window tests share (sourced, not run). They wait for
# what the host says it reached, never for a number of seconds:
#   start_xvfb            a private virtual X server on a display it chose
#   wait_for PATTERN      a line of the run's log (WINDOW_LOG)
#   mark_log              later waits look at the lines logged after this
#   until_logged PATTERN COMMAND...   the command again until the log says it took
#   until_ended COMMAND...            the command again until the run ends
#   act XDOTOOL ARGUMENTS...          one xdotool command, bounded in time
#   game_window NAME      the id of the game's window, once it is mapped
#   start_input_test      an input test's display, scratch folder and clean-up
#   start_game ORVANE OPTIONS... SCENE   the run, in the background
#   at X Y                xdotool's words for a move to X,Y in the window $window
#   wait_game             the run's end, its exit status in status
#   finish_game           the run's end, and the test's by its outcome
# The run is the process WINDOW_PID writing its log to WINDOW_LOG; every wait
# ends when the run ends. Patterns are grep's basic regular expressions;
# the host's lines are matched anywhere in a line, as the log may prefix
# them.

# Starts Xvfb on the first free display it finds itself and exports DISPLAY
# once the server accepts clients (it writes the number on a pipe then);
# xvfb_pid is the server. Fails when it cannot start.
start_xvfb() {
  xvfb_fifo=$(mktemp -u "${TMPDIR:-/tmp}/orvane-xvfb-XXXXXX")
  mkfifo "$xvfb_fifo" || return 1
  Xvfb -displayfd 3 -screen 0 640x960x24 -nolisten tcp -noreset 3>"$xvfb_fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  # The read ends with the number or, when the server gave up, at its exit.
  read -r xvfb_display <"$xvfb_fifo"
  rm -f "$xvfb_fifo"
  if [ -z "$xvfb_display" ]; then
    xvfb_pid=""
    return 1
  fi
  export DISPLAY=":$xvfb_display"
}

stop_xvfb() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
}

run_is_alive() {
  kill -0 "$WINDOW_PID" 2>/dev/null
}

# True once the log holds a line matching the pattern, after the mark.
log_mark=0
logged() {
  tail -n +"$((log_mark + 1))" "$WINDOW_LOG" 2>/dev/null | grep -q -- "$1"
}

# Only lines logged from now on count: a state reached again (the focus
# back) is told from the first time.
mark_log() {
  log_mark=$(wc -l <"$WINDOW_LOG")
}

# Waits for a log line matching the pattern as long as the run goes on.
wait_for() {
  while ! logged "$1"; do
    if ! run_is_alive; then
      logged "$1"
      return
    fi
    sleep 0.1
  done
}

# Runs the command until a log line matches the pattern: input sent before
# the window could take it (not yet mapped, focused or showing the box) is
# sent again. Each try is given two seconds to show in the log; a slow run
# only makes more tries. Fails when the run ended without the line.
until_logged() {
  pattern=$1
  shift
  while :; do
    "$@"
    for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do
      logged "$pattern" && return 0
      run_is_alive || { logged "$pattern"; return; }
      sleep 0.1
    done
  done
}

# Runs the command again and again, two seconds apart, until the run ends.
until_ended() {
  while run_is_alive; do
    "$@"
    for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do
      run_is_alive || return 0
      sleep 0.1
    done
  done
}

# What a person does to the window: an xdotool command, quiet, given at
# most 20 seconds (its --sync waits on its own).
act() {
  timeout 20 xdotool "$@" >/dev/null 2>&1
}

# The id of the mapped window named NAME (the game's folder name); waits for
# it as long as the run goes on.
game_window() {
  while run_is_alive; do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Readies a test that sends X input to a game it starts itself: skips it
# (exit 77) without Xvfb or xdotool or when the server cannot start;
# otherwise makes the scratch folder work (WINDOW_LOG is in it) and points
# SDL at the server. The server, a run still going and the folder go when
# the script ends, however it ends.
start_input_test() {
  command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is not installed: skipped"; exit 77; }
  command -v xdotool >/dev/null 2>&1 || { echo "xdotool is not installed: skipped"; exit 77; }
  work=$(mktemp -d)
  WINDOW_LOG=$work/run.log
  WINDOW_PID=""
  trap end_input_test EXIT
  trap 'exit 1' INT TERM
  start_xvfb || { echo "Xvfb could not start: skipped"; exit 77; }
  export SDL_VIDEODRIVER=x11
  # The window's system libraries keep allocations the leak checker cannot
  # trace; the engine's own leaks are checked by the headless scenes.
  [ -n "$ASAN_OPTIONS" ] && export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"
}

end_input_test() {
  [ -n "$WINDOW_PID" ] && kill "$WINDOW_PID" 2>/dev/null
  stop_xvfb
  rm -rf "$work"
}

fail() {
  echo "FAILED: $*"
  [ -f "$WINDOW_LOG" ] && cat "$WINDOW_LOG"
  exit 1
}

# Starts the game in a window, logging to WINDOW_LOG. It runs until its
# checks end it (the frame count is only a backstop) and keeps running
# without the keyboard focus; the time limit only ends a hang.
start_game() {
  binary=$1
  shift
  timeout "${WINDOW_TIMEOUT:-480}" "$binary" --window --keep-running --frames 1000000 "$@" >"$WINDOW_LOG" 2>&1 &
  WINDOW_PID=$!
}

# The caller's window is $window, once game_window found it.
at() {
  echo "mousemove --window $window $1 $2"
}

# True when the game's checks ran and none failed.
checks_passed() {
  ! grep -Eq "[1-9][0-9]* failed" "$WINDOW_LOG" && grep -q " passed, 0 failed" "$WINDOW_LOG"
}

# Waits for the run to end; status is its exit status.
wait_game() {
  wait "$WINDOW_PID"
  status=$?
  WINDOW_PID=""
}

# Waits for the run to end, shows its log and ends the test: with the run's
# status when it failed, else passed only when the game's checks all passed.
finish_game() {
  wait_game
  cat "$WINDOW_LOG"
  [ "$status" -eq 0 ] || exit "$status"
  checks_passed || exit 1
  exit 0
}
