#!/bin/sh
# A web view and the web pop-up in a window resized by X (main.lua beside
# this script makes them): the screen is read where the pages were and where
# they must go. Content 160x240 letterboxed: 2 pixels a unit at 320x480,
# 2.5 at 400x600. The pages take what time WebKit needs to draw and move:
# each check is read again until it holds, as long as the run goes on.
#   run.sh ORVANE
# Exits 77 (skipped) when Xvfb or xdotool is missing or Xvfb cannot start.
orvane=$1
scene=$(cd "$(dirname "$0")" && pwd)
. "$scene/../helpers.sh"

start_input_test

start_game "$orvane" "$scene"
wait_for "page loaded" || fail "the page did not load"
window=$(game_window webkit_resize) || fail "no window named webkit_resize"

# The colours at window points: "X Y COLOUR" triples, COLOUR one of red,
# green, blue (the game's background); true when every point shows its
# colour now.
shows() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  points=""
  expected=""
  while [ $# -ge 3 ]; do
    points="$points $(($1 + X)) $(($2 + Y))"
    expected="$expected $3"
    shift 3
  done
  # shellcheck disable=SC2086
  colours=$(python3 "$scene/../screen_pixels.py" $points) || return 1
  echo "$colours" | {
    for colour in $expected; do
      read -r r g b || return 1
      case $colour in
        red) [ "$r" -gt 200 ] && [ "$g" -lt 60 ] && [ "$b" -lt 60 ] || return 1 ;;
        green) [ "$r" -lt 60 ] && [ "$g" -gt 200 ] && [ "$b" -lt 60 ] || return 1 ;;
        blue) [ "$r" -lt 60 ] && [ "$g" -lt 60 ] && [ "$b" -gt 200 ] || return 1 ;;
      esac
    done
  }
}

# Reads the points again until they show their colours or the run ends.
until_shown() {
  while ! shows "$@"; do
    run_is_alive || return 1
    sleep 0.1
  done
}

# Near the far corners of each page, and just past them.
until_shown 235 175 red 245 185 blue 235 415 green 245 425 blue || fail "the pages are not where the content puts them"
until_logged "The window is resized to 400x600" act windowsize --sync "$window" 400 600 || fail "the window kept its size"
# The new far corners; the old near corners now show the background.
until_shown 295 220 red 55 80 red 45 65 blue 295 520 green 55 380 green 45 305 blue \
  || fail "the pages did not follow the new content scale"

python3 "$scene/../close_window.py" "$window"
finish_game
