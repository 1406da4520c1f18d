#!/bin/sh
# Dialogs in a window never stop the run: an alert opened at frame 5 of 100
# lets all the frames run, and the feed, a click and the Return key answer
# alerts; a script error's box ends the app when Return closes it, and a
# SIGTERM ends the run at once while it is open. The alert run has no
# ALSOFT_DRIVERS: without a sound card it says so once, without the sound
# libraries' own errors.
#   dialogs.sh ORVANE DIALOGS_DIR
# Exits 77 (skipped) when Xvfb or xdotool is missing or Xvfb cannot start.
orvane=$1; dir=$2

command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is not installed: skipped"; exit 77; }
command -v xdotool >/dev/null 2>&1 || { echo "xdotool is not installed: skipped"; exit 77; }

display=""
xvfb_pid=""
for n in $(seq 171 199); do
  [ -e /tmp/.X$n-lock ] && continue
  Xvfb :$n -screen 0 640x960x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  sleep 1
  if kill -0 "$xvfb_pid" 2>/dev/null; then display=":$n"; break; fi
  xvfb_pid=""
done
[ -n "$display" ] || { echo "Xvfb could not start: skipped"; exit 77; }
logs=$(mktemp -d)
trap 'kill "$xvfb_pid" 2>/dev/null; rm -rf "$logs"' EXIT INT TERM
[ -n "$ASAN_OPTIONS" ] && export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"
export DISPLAY=$display SDL_VIDEODRIVER=x11

fail() { echo "FAILED: $*"; [ -f "$log" ] && cat "$log"; exit 1; }

# Waits (up to 20 s) for the line in the run's log.
wait_for() {
  for _ in $(seq 200); do
    grep -q "$1" "$log" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Return in the game's window (named after the game's folder).
press_return() {
  window=$(xdotool search --sync --name "^$1\$" | head -n 1)
  [ -n "$window" ] || fail "no window named $1"
  xdotool windowfocus --sync "$window" key Return
}

# 1. Alerts answered by the feed, a click and the Return key.
log=$logs/alert.log
env -u ALSOFT_DRIVERS timeout 60 "$orvane" --window --frames 100 --feed "$dir/alert/feed.json" \
  --touch began:160,240@30 --touch ended:160,240@30 "$dir/alert" >"$log" 2>&1 &
pid=$!
wait_for "ALERT: Key" || fail "the third alert did not open"
press_return alert
wait "$pid"; status=$?
[ "$status" -eq 0 ] || fail "the alert run ended with $status"
grep -q " passed, 0 failed" "$log" || fail "the alert scene"
grep -q "ALSA lib\|AL lib:" "$log" && fail "the sound libraries' errors reach the output"
said=$(grep -c "no sound device: sound is silent" "$log")
[ "$said" -le 1 ] || fail "no sound device is said more than once"
# Without any sound card (and no sound server) it must be said.
if ! grep -q "^ *[0-9]" /proc/asound/cards 2>/dev/null && [ ! -e "${XDG_RUNTIME_DIR:-/nonexistent}/pulse/native" ]; then
  [ "$said" -eq 1 ] || fail "no sound device is not said"
fi
cat "$log"

# 2. The error box: Return closes it and ends the app with a failure.
log=$logs/error.log
timeout 60 "$orvane" --window --frames 1000 "$dir/error" >"$log" 2>&1 &
pid=$!
wait_for "ERROR: Runtime error" || fail "no runtime error"
press_return error
wait "$pid"; status=$?
[ "$status" -eq 1 ] || fail "closing the error box ended the run with $status"
grep -q "^Runtime error: .*kaput" "$log" || fail "the error on standard error"
grep -q "^frame 4" "$log" && fail "the game ran on behind the error box"

# 3. SIGTERM while the error box is open ends the run at once.
log=$logs/signal.log
timeout 60 "$orvane" --window --frames 1000 "$dir/error" >"$log" 2>&1 &
pid=$!
wait_for "ERROR: Runtime error" || fail "no runtime error"
sleep 0.5
kill -TERM "$pid"
for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; fail "SIGTERM did not end the run with the error box open"; }
wait "$pid"; status=$?
[ "$status" -eq 0 ] || fail "the interrupted run ended with $status"
echo "3 passed, 0 failed"
