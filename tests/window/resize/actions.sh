#!/bin/sh
# Resizes the game's window to a landscape shape, as a person would.
window=$(timeout 20 xdotool search --sync --name '^resize$' | head -1)
[ -n "$window" ] || exit 1
sleep 1
xdotool windowsize --sync "$window" 480 320
