#!/bin/sh
# The tween benchmark: bench/transitions with N concurrent transition.to
# tweens against the same motion as one enterFrame loop (N = 5000 by default),
# 200 frames of 480x320 headless each, on a Release tree (built when needed).
# Prints ms/frame of each side (medians of the whole frame and of the part
# spent moving the objects) and the ratio tweens / loop.
#
#   bench/run-transitions.sh [N...]
#
# Environment: BENCH_BUILD (default build-bench-rel), BENCH_RUNS (runs per
# side, default 3: the best counts), BENCH_FRAMES (default 200).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD:-$root/build-bench-rel}
runs=${BENCH_RUNS:-3}
frames=${BENCH_FRAMES:-200}

if [ ! -f "$build/build.ninja" ]; then
	cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
if ! ninja -C "$build" orvane >"$build/bench-build.log" 2>&1; then
	cat "$build/bench-build.log" >&2
	exit 1
fi

[ $# -gt 0 ] || set -- 5000

# "... ms/frame=X move-ms/frame=Y" -> "X Y"
field() { sed -n 's/.* ms\/frame=\([0-9.]*\) move-ms\/frame=\([0-9.]*\).*/\1 \2/p'; }

# The best run of one mode: "frame-ms move-ms".
measure() {
	i=0
	while [ $i -lt "$runs" ]; do
		ORVANE_BENCH_N=$2 ORVANE_BENCH_MODE=$1 "$build/orvane" --frames "$frames" --size 480x320 "$root/bench/transitions" | field
		i=$((i + 1))
	done | sort -n | head -n 1
}

printf '%-7s %12s %12s %8s   %s\n' N tweens-ms loop-ms ratio 'moving only: tweens-ms loop-ms ratio'
for n in "$@"; do
	t=$(measure tweens "$n")
	l=$(measure loop "$n")
	if [ -z "$t" ] || [ -z "$l" ]; then
		echo "N=$n: a run printed no frame time" >&2
		exit 1
	fi
	echo "$n $t $l" | awk '{ printf "%-7s %12.3f %12.3f %8.3f   %.3f %.3f %.3f\n", $1, $2, $4, $2 / $4, $3, $5, $3 / $5 }'
done
