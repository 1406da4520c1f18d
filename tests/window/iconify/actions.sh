#!/bin/sh
# Iconifies the game's window and restores it, as a window manager does: the
# window is unmapped, mapped again and given the focus.
window=$(timeout 20 xdotool search --sync --name '^iconify$' | head -1)
[ -n "$window" ] || exit 1
sleep 1
xdotool windowunmap --sync "$window"
sleep 1
xdotool windowmap --sync "$window"
xdotool windowfocus --sync "$window"
