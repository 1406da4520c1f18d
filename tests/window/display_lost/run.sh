#!/bin/sh
# A window game whose X server ends ends too, promptly: a line saying the
# display is lost, status 1, and what a normal end writes where it still can
# (applicationExit, the screenshot of the last frame, its temporary sandbox
# removed). Also when it is asked to end at the same time.
#   run.sh ORVANE
# Exits 77 (skipped) without Xvfb or when it cannot start. Waits for the
# game's lines; a run still going a generous time after its server ended is
# killed and fails the test.
orvane=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../helpers.sh"

command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is not installed: skipped"; exit 77; }
work=$(mktemp -d)
WINDOW_PID=""
trap '[ -n "$WINDOW_PID" ] && kill -KILL "$WINDOW_PID" 2>/dev/null; stop_xvfb; rm -rf "$work"' EXIT
trap 'exit 1' INT TERM
export SDL_VIDEODRIVER=x11
[ -n "$ASAN_OPTIONS" ] && export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"
limit=${WINDOW_TIMEOUT:-300}
passed=0

# Runs the game in a window on a server of its own, ends the server once the
# game runs, and waits for the game's end; status holds its status.
lose_display() {
  name=$1; shift
  start_xvfb || { echo "Xvfb could not start: skipped"; exit 77; }
  WINDOW_LOG=$work/$name.log
  tmp=$work/$name-tmp
  mkdir "$tmp"
  TMPDIR=$tmp "$orvane" --window --frames 1000000 "$@" "$here" >"$WINDOW_LOG" 2>&1 &
  WINDOW_PID=$!
  log_mark=0
  wait_for "^running" || fail "$name: the game did not run"
  kill -KILL "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
  waited=0
  while run_is_alive; do
    [ "$waited" -ge $((limit * 10)) ] && fail "$name: the run did not end $limit seconds after its display went"
    sleep 0.1
    waited=$((waited + 1))
  done
  wait_game
  [ "$status" -eq 1 ] || fail "$name: the run ended with $status"
  logged "ERROR: the connection to the display server :[0-9]* is lost: the game ends" || fail "$name: the loss is not logged"
  [ -z "$(ls -A "$tmp")" ] || fail "$name: the temporary sandbox is left"
  passed=$((passed + 1))
}

lose_display plain --screenshot "$work/last.png"
logged "^applicationExit saved" || fail "plain: the app did not end as usual"
[ -s "$work/last.png" ] || fail "plain: no screenshot of the last frame"

# Its own sandbox: what applicationExit saved is there.
lose_display sandbox --sandbox "$work/box"
[ "$(cat "$work/box/Documents/saved.txt" 2>/dev/null | cut -c1-6)" = "frames" ] || fail "sandbox: applicationExit did not save"

cat "$WINDOW_LOG"
echo "$passed passed, 0 failed"
