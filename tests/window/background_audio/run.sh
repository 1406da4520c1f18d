#!/bin/sh
# Iconifies the game's window and restores it, as a window manager does (the
# window unmapped, mapped again and given the focus), until the game says it
# saw what it checks (main.lua beside this script): the sound of a game that
# plays in the background ends while iconified; any other waits.
#   run.sh ORVANE SCENE
# Exits 77 (skipped) when Xvfb or xdotool is missing or Xvfb cannot start.
orvane=$1
scene=$2
. "$(dirname "$0")/../helpers.sh"

start_input_test

# Without --keep-running: the game is suspended while iconified.
timeout "${WINDOW_TIMEOUT:-480}" "$orvane" --window --frames 1000000 "$scene" >"$WINDOW_LOG" 2>&1 &
WINDOW_PID=$!
wait_for "The window is shown" || fail "the window did not show"
window=$(game_window "$(basename "$scene")") || fail "no window named $(basename "$scene")"
while run_is_alive; do
  mark_log
  until_logged "The window is iconified" act windowunmap --sync "$window" || break
  # Iconified longer than the sound lasts, so that a sound that plays on
  # can end meanwhile (a slow machine only makes it longer).
  sleep 1
  until_logged "The window is restored" act windowmap --sync "$window" || break
  until_logged "resumed:" act windowfocus --sync "$window" || break
done
finish_game
