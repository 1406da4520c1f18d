#!/bin/sh
# Dialogs in a window never stop the run: an alert lets all the frames run,
# and the feed, a click and the Return key answer alerts; a script error's
# box ends the app when Return closes it, and a SIGTERM ends the run while it
# is open. The alert run has no ALSOFT_DRIVERS: without a sound card it says
# so once, without the sound libraries' own errors.
#   dialogs.sh ORVANE DIALOGS_DIR
# Keys are sent once the host says the box shows, and again until taken;
# each run ends by what the test waits for, its frame limit and time limit
# (WINDOW_TIMEOUT seconds, 300) only a backstop.
# Exits 77 (skipped) when Xvfb or xdotool is missing or Xvfb cannot start.
orvane=$1; dir=$2
. "$(cd "$(dirname "$0")" && pwd)/helpers.sh"

start_input_test
limit=${WINDOW_TIMEOUT:-300}
# Far more frames than the time limit lets run: only the test ends a run.
frames=1000000

# Return in the game's window (named after the game's folder), given the
# focus first.
press_return() {
  window=$(xdotool search --onlyvisible --name "^$1\$" | head -n 1)
  [ -n "$window" ] && act windowfocus --sync "$window" key Return
}

# 1. Alerts answered by the feed, a click and the Return key.
WINDOW_LOG=$work/alert.log
env -u ALSOFT_DRIVERS timeout "$limit" "$orvane" --window --frames "$frames" --feed "$dir/alert/feed.json" \
  --touch began:160,240@30 --touch ended:160,240@30 "$dir/alert" >"$WINDOW_LOG" 2>&1 &
WINDOW_PID=$!
wait_for 'The window shows the box "Key"' || fail "the third alert's box did not show"
until_logged " passed, [0-9]* failed" press_return alert || fail "Return was not taken"
wait_game
[ "$status" -eq 0 ] || fail "the alert run ended with $status"
grep -q " passed, 0 failed" "$WINDOW_LOG" || fail "the alert scene"
grep -q "ALSA lib\|AL lib:" "$WINDOW_LOG" && fail "the sound libraries' errors reach the output"
said=$(grep -c "no sound device: sound is silent" "$WINDOW_LOG")
[ "$said" -le 1 ] || fail "no sound device is said more than once"
# Without any sound card (and no sound server) it must be said.
if ! grep -q "^ *[0-9]" /proc/asound/cards 2>/dev/null && [ ! -e "${XDG_RUNTIME_DIR:-/nonexistent}/pulse/native" ]; then
  [ "$said" -eq 1 ] || fail "no sound device is not said"
fi
cat "$WINDOW_LOG"

# 2. The error box: Return closes it and ends the app with a failure.
WINDOW_LOG=$work/error.log
timeout "$limit" "$orvane" --window --frames "$frames" "$dir/error" >"$WINDOW_LOG" 2>&1 &
WINDOW_PID=$!
wait_for 'The window shows the box "Runtime error"' || fail "no box for the runtime error"
until_ended press_return error
wait_game
[ "$status" -eq 1 ] || fail "closing the error box ended the run with $status"
grep -q "Runtime error: .*kaput" "$WINDOW_LOG" || fail "the error on standard error"
grep -q "^frame 4" "$WINDOW_LOG" && fail "the game ran on behind the error box"

# 3. SIGTERM while the error box is open ends the run: nothing else could
# end it before the time limit (which ends it with 124).
WINDOW_LOG=$work/signal.log
timeout "$limit" "$orvane" --window --frames "$frames" "$dir/error" >"$WINDOW_LOG" 2>&1 &
WINDOW_PID=$!
wait_for 'The window shows the box "Runtime error"' || fail "no box for the runtime error"
kill -TERM "$WINDOW_PID"
wait_game
[ "$status" -eq 0 ] || fail "the run interrupted with the error box open ended with $status"
echo "3 passed, 0 failed"
