#!/bin/sh
# A game stuck in code that no stop reaches still ends when asked to: after
# SIGTERM the watchdog stops its Lua code twice, and when the run has still
# not moved on it ends the process (status 1, a line saying so, its
# temporary sandbox removed). A second SIGTERM or SIGINT ends it at once.
#   forced.sh ORVANE GAME_DIR
# Runs wait for the game's "looping" line, never for a number of seconds;
# one still running a generous time after the signal is killed and fails the
# test.
orvane=$1; game=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
limit=300

fail() { echo "FAILED: $*"; [ -f "$log" ] && cat "$log"; exit 1; }

# Starts the game in the mode (the extra arguments go to the host) with its
# temporary sandbox in a folder of its own, and waits for it to loop.
start_stuck() {
  mode=$1; shift
  runs=$((runs + 1))
  log=$work/$runs-$mode.log
  tmp=$work/$runs-tmp
  mkdir "$tmp"
  : >"$log"
  TMPDIR=$tmp "$orvane" --url "stuck:$mode" "$@" "$game" >"$log" 2>&1 &
  pid=$!
  wait_logged "^looping" "$mode: the run ended before it looped"
}

# Waits for a line of the log as long as the run goes on.
wait_logged() {
  until grep -q "$1" "$log"; do
    kill -0 "$pid" 2>/dev/null || fail "$2"
    sleep 0.1
  done
}

# Waits for the run's end, given a generous time; status holds its status.
wait_end() {
  waited=0
  while kill -0 "$pid" 2>/dev/null; do
    if [ "$waited" -ge $((limit * 10)) ]; then
      kill -KILL "$pid"
      fail "$1: the run did not end $limit seconds after it was asked to"
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  wait "$pid"
  status=$?
}

expect_forced() {
  [ "$status" -eq 1 ] || fail "$1: the run ended with $status"
  grep -q "ERROR: $2: the process ends now" "$log" || fail "$1: the forced end is not logged"
  [ -z "$(ls -A "$tmp")" ] || fail "$1: the temporary sandbox is left"
}

passed=0
runs=0
stopped="the game has not ended [0-9]* seconds after its Lua code was stopped twice"
for mode in handler finalizer hook native; do
  start_stuck "$mode" --frames 1000000
  kill -TERM "$pid"
  wait_end "$mode"
  expect_forced "$mode" "$stopped"
  [ "$(grep -c "its Lua code is stopped" "$log")" -eq 2 ] || fail "$mode: not stopped twice first"
  passed=$((passed + 1))
done
grep -q "handling: .*interrupted!" "$work/1-handler.log" || fail "handler: the handler did not hear the stop"

# A finalizer that loops as the Lua state closes keeps a run of 5 frames
# from ending; asked to end, it ends.
start_stuck closing --frames 5
grep -q "applicationExit heard" "$log" || fail "closing: the app did not end as usual first"
kill -TERM "$pid"
wait_end closing
expect_forced closing "$stopped"
passed=$((passed + 1))

# Asked again once the first stop came: at once, without a second stop.
start_stuck native --frames 1000000
kill -TERM "$pid"
wait_logged "its Lua code is stopped" "second SIGTERM: the run ended before its code was stopped"
kill -TERM "$pid"
wait_end "second SIGTERM"
expect_forced "second SIGTERM" "the game was asked again to end"
[ "$(grep -c "its Lua code is stopped" "$log")" -eq 1 ] || fail "second SIGTERM: stopped again"
passed=$((passed + 1))

# SIGTERM then SIGINT at once.
start_stuck native --frames 1000000
kill -TERM "$pid"
kill -INT "$pid"
wait_end "SIGTERM and SIGINT"
expect_forced "SIGTERM and SIGINT" "the game was asked again to end"
grep -q "its Lua code is stopped" "$log" && fail "SIGTERM and SIGINT: stopped first"
passed=$((passed + 1))

echo "$passed passed, 0 failed"
