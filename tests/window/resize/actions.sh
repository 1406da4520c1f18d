#!/bin/sh
# Resizes the game's window to a landscape shape, as a person would, until
# the host says it took the new size.
. "$WINDOW_HELPERS"
wait_for "The window is shown" || exit 1
window=$(game_window resize) || exit 1
until_logged "The window is resized to 480x320" act windowsize --sync "$window" 480 320
