#!/bin/sh
# Iconifies the game's window and restores it, as a window manager does: the
# window is unmapped, mapped again and given the focus. Each step waits for
# the host to say it took the last one.
. "$WINDOW_HELPERS"
wait_for "The window is shown" || exit 1
window=$(game_window iconify) || exit 1
until_logged "The window is iconified" act windowunmap --sync "$window" || exit 1
# Iconified a while, so that a clock that did not stand still shows it.
sleep 1
mark_log
until_logged "The window is restored" act windowmap --sync "$window" || exit 1
until_logged "The window has the focus" act windowfocus --sync "$window"
