#!/bin/sh
# The network benchmark: 200 concurrent GETs of a 1 MB body from a loopback
# server while the game draws 400 moving rectangles at 60 fps (real-time
# frames), against the same game without transfers for the same number of
# frames; once with the bodies handed to Lua (network.request), once written
# to files (network.download). Prints the frame times and their ratios. Builds a Release tree
# first when needed (BENCH_BUILD, as bench/run.sh).
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BENCH_BUILD:-$root/build-bench-rel}
if [ ! -f "$build/build.ninja" ]; then
	cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
if ! ninja -C "$build" orvane orvane-bench-httpd >"$build/bench-build.log" 2>&1; then
	cat "$build/bench-build.log" >&2
	exit 1
fi

fifo=$(mktemp -u)
mkfifo "$fifo"
# The server lives until it is killed below (or 120 s).
"$build/orvane-bench-httpd" 120 >"$fifo" &
server=$!
read -r port <"$fifo"
rm -f "$fifo"

msframe() { sed 's/.*ms\/frame=\([0-9.]*\).*/\1/'; }
for mode in request download; do
	with=$(ORVANE_BENCH_MODE=$mode ORVANE_BENCH_URL="http://127.0.0.1:$port/file" \
		"$build/orvane" --realtime --frames 3600 "$root/bench/network" | grep 'ms/frame')
	frames=$(echo "$with" | sed 's/.*frames=\([0-9]*\).*/\1/')
	without=$(ORVANE_BENCH_FRAMES=$frames "$build/orvane" --realtime --frames 3600 "$root/bench/network" | grep 'ms/frame')
	echo "$mode, with transfers:    $with"
	echo "$mode, without transfers: $without"
	echo "$(echo "$with" | msframe) $(echo "$without" | msframe)" | awk '{ printf "ratio: %.3f\n", $1 / $2 }'
done
kill "$server" 2>/dev/null || true
