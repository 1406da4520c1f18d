#!/bin/sh
# A game stuck in a Lua loop ends when asked to, headless: SIGTERM (or
# SIGINT) sets the run's end, and a few seconds later the loop is stopped
# where it stands ("interrupted!" with its traceback in the log) and the run
# ends as a normal end would (status 0), also with exitOnError set.
#   run.sh ORVANE GAME_DIR
# Each run is given a generous time to end after the signal; one still
# running then is killed and fails the test.
orvane=$1; game=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
limit=300

fail() { echo "FAILED: $*"; [ -f "$log" ] && cat "$log"; exit 1; }

# Runs the game with the mode, sends the signal once it loops, and waits for
# the end; status holds the exit status.
run_stuck() {
  mode=$1; signal=$2; dir=$3
  runs=$((runs + 1))
  # A log of its own, emptied before the run starts: the background start
  # may open it after the wait below first reads it.
  log=$work/$runs-$mode-$signal.log
  : >"$log"
  "$orvane" --frames 1000000 --url "stuck:$mode" "$dir" >"$log" 2>&1 &
  pid=$!
  until grep -q "^looping" "$log"; do
    kill -0 "$pid" 2>/dev/null || fail "$mode: the run ended before it looped"
    sleep 0.1
  done
  kill "-$signal" "$pid"
  waited=0
  while kill -0 "$pid" 2>/dev/null; do
    if [ "$waited" -ge $((limit * 10)) ]; then
      kill -KILL "$pid"
      fail "$mode: the run did not end $limit seconds after SIG$signal"
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  wait "$pid"
  status=$?
}

expect_stopped() {
  grep -q "its Lua code is stopped" "$log" || fail "$1: the stop is not logged"
  grep -q "main.lua:[0-9]*: interrupted!" "$log" || fail "$1: no interrupted! error naming its line"
  grep -q "stack traceback" "$log" || fail "$1: no traceback"
  grep -q "applicationExit heard" "$log" || fail "$1: the app did not end as usual"
}

passed=0
runs=0
for mode in loop coroutine nested pcall exit; do
  run_stuck "$mode" TERM "$game"
  [ "$status" -eq 0 ] || fail "$mode: the run ended with $status"
  expect_stopped "$mode"
  passed=$((passed + 1))
done

run_stuck loop INT "$game"
[ "$status" -eq 0 ] || fail "SIGINT: the run ended with $status"
expect_stopped "SIGINT"
passed=$((passed + 1))

# exitOnError does not turn a stop asked for into a failure.
cp "$game/main.lua" "$work/"
mkdir "$work/game" && mv "$work/main.lua" "$work/game/"
printf 'application = { exitOnError = true }\n' >"$work/game/config.lua"
run_stuck loop TERM "$work/game"
[ "$status" -eq 0 ] || fail "exitOnError: the run ended with $status"
expect_stopped "exitOnError"
grep -q "trapped Lua script error" "$log" && fail "exitOnError: the stop ended the app as an error"
passed=$((passed + 1))

echo "$passed passed, 0 failed"
