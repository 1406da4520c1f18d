#!/bin/sh
# A download whose run is killed (SIGKILL) in the middle of its body leaves
# the body as Documents/download-<UUID>; the next start of the game in the
# same sandbox removes it, and leaves every other file, and a body another
# run is still writing (it holds its lock), where they are.
#   run.sh ORVANE GAME_DIR
# Waits for the game's lines, never for a number of seconds.
orvane=$1; game=$2
work=$(mktemp -d)
holder=""
trap '[ -n "$holder" ] && kill "$holder" 2>/dev/null; rm -rf "$work"' EXIT
sandbox=$work/sandbox
documents=$sandbox/Documents
limit=300

fail() { echo "FAILED: $*"; [ -f "$log" ] && cat "$log"; exit 1; }

log=$work/download.log
: >"$log"
"$orvane" --realtime --frames 1000000 --sandbox "$sandbox" --url partial:download "$game" >"$log" 2>&1 &
pid=$!
waited=0
until grep -q "^receiving" "$log"; do
  kill -0 "$pid" 2>/dev/null || fail "the download ended before its body came"
  [ "$waited" -ge $((limit * 10)) ] && { kill -KILL "$pid"; fail "no body after $limit seconds"; }
  sleep 0.1
  waited=$((waited + 1))
done
kill -KILL "$pid"
wait "$pid"

left=$(cd "$documents" && ls | grep '^download-')
[ -n "$left" ] || fail "the killed download left no body to sweep"
[ -e "$documents/body.bin" ] && fail "the unfinished body took the target's place"

# Beside it: names that only look alike, one in a folder below, and one a
# live download holds.
uuid=0123ABCD-4567-4890-ABCD-0123456789AB
mkdir "$documents/sub"
touch "$documents/sub/download-$uuid" "$documents/download-$uuid.txt" "$documents/download-notauuid" \
  "$documents/download-0123abcd-4567-4890-abcd-0123456789ab"
held=""
if command -v flock >/dev/null 2>&1; then
  held=download-FFFFFFFF-4567-4890-ABCD-0123456789AB
  touch "$documents/$held"
  # The lock is the subshell's, which becomes the sleep: killing it lets go.
  (exec 9<"$documents/$held" && flock -x 9 && echo held >"$work/held" && exec sleep 600) >/dev/null 2>&1 &
  holder=$!
  until [ -s "$work/held" ]; do sleep 0.1; done
fi

log=$work/list.log
"$orvane" --frames 2 --sandbox "$sandbox" --url partial:list "$game" >"$log" 2>&1 || fail "the next start failed"
grep -q "^listed" "$log" || fail "the next start did not list Documents"
for name in $left "sub/download-$uuid"; do
  grep -q "^file: $name\$" "$log" && fail "$name is left after the next start"
done
for name in "download-$uuid.txt" download-notauuid download-0123abcd-4567-4890-abcd-0123456789ab $held; do
  grep -q "^file: $name\$" "$log" || fail "$name went with the partial bodies"
done
echo "1 passed, 0 failed"
