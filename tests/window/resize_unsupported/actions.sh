#!/bin/sh
# Resizes the game's window to a portrait shape the game does not support,
# as a person would, until the host says it took the new size.
. "$WINDOW_HELPERS"
wait_for "The window is shown" || exit 1
window=$(game_window resize_unsupported) || exit 1
until_logged "The window is resized to 320x480" act windowsize --sync "$window" 320 480
