#!/bin/sh
# The table view benchmark: bench/tableview, a list of 10,000 rows flicked
# for 5 s of virtual time (150 frames at 30 fps after 10 of warm-up), against
# the same frames of an empty scene (one screen-sized rectangle, nudged so
# that each frame is drawn), on a Release tree (built when needed). The two
# sides run interleaved (list, empty, list, ...) so that a change in the
# machine's load falls on both. Prints ms/frame of each side (medians, the
# best of BENCH_RUNS runs), the ratio list / empty and the load average, then
# the idle scene's (nothing to draw: the host skips the frames) for reference.
#
#   bench/run-tableview.sh
#
# Environment: BENCH_BUILD (default build-bench-rel), BENCH_RUNS (default 3).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD:-$root/build-bench-rel}
runs=${BENCH_RUNS:-3}
frames=160

if [ ! -f "$build/build.ninja" ]; then
	cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
if ! ninja -C "$build" orvane >"$build/bench-build.log" 2>&1; then
	cat "$build/bench-build.log" >&2
	exit 1
fi

# A flick: down at (160, Y0), three moves of 60 pixels a frame, up at once.
flick() {
	y=$2; step=$3; k=$1
	printf -- '--touch began:160,%d@%d ' "$y" "$k"
	for i in 1 2 3; do
		y=$((y + step)); k=$((k + 1))
		printf -- '--touch moved:160,%d@%d ' "$y" "$k"
	done
	printf -- '--touch ended:160,%d@%d ' "$y" "$((k + 1))"
}
touches="$(flick 12 420 -100) $(flick 50 420 -100) $(flick 90 420 -100) $(flick 130 60 100)"

field() { sed -n 's/.* ms\/frame=\([0-9.]*\).*/\1/p'; }

once() {
	# shellcheck disable=SC2086
	ORVANE_BENCH_MODE=$1 "$build/orvane" --frames "$frames" $touches "$root/bench/tableview" | field
}

best() { sort -n | head -n 1; }

tables=""; empties=""; idles=""
i=0
while [ $i -lt "$runs" ]; do
	tables="$tables $(once table)"
	empties="$empties $(once empty)"
	idles="$idles $(once idle)"
	i=$((i + 1))
done
t=$(printf '%s\n' $tables | best)
e=$(printf '%s\n' $empties | best)
idle=$(printf '%s\n' $idles | best)
if [ -z "$t" ] || [ -z "$e" ]; then
	echo "a run printed no frame time" >&2
	exit 1
fi
printf '%-22s %10s %10s %8s\n' scene list-ms empty-ms ratio
echo "$t $e" | awk '{ printf "%-22s %10.3f %10.3f %8.3f\n", "10000 rows, flicked", $1, $2, $1 / $2 }'
echo "idle scene (nothing drawn): $idle ms/frame"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
