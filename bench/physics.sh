#!/bin/sh
# The physics benchmark: the engine's bench/physics scene (N boxes falling
# into a pile, 600 measured frames of one step each) against the physics
# library stepping the same scene directly. Prints the whole frame, the
# frame with the boxes hidden (the step, the moves of the display objects
# and the runtime's per-frame work) and the reference step, and the ratio of
# the last two. Builds a Release tree first when needed.
#
#   bench/physics.sh [N...]
#
# Environment: BENCH_BUILD (build directory, default build-bench-rel beside
# this folder's parent), BENCH_RUNS (runs per side, default 3: the best wall
# time counts).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD:-$root/build-bench-rel}
runs=${BENCH_RUNS:-3}
frames=611
size=480x640

if [ ! -f "$build/build.ninja" ]; then
	cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
if ! ninja -C "$build" orvane orvane-bench-physics-reference >"$build/bench-build.log" 2>&1; then
	cat "$build/bench-build.log" >&2
	exit 1
fi

[ $# -gt 0 ] || set -- 1000

# "... ms/frame=X cpu-ms/frame=Y" (or ms/step) -> "X Y"
field() { sed -n 's/.* ms\/[a-z]*=\([0-9.]*\) cpu-ms\/[a-z]*=\([0-9.-]*\).*/\1 \2/p'; }
best() { sort -n | head -n 1; }

printf '%-6s %12s %12s %14s %8s\n' N frame-ms step-ms reference-ms ratio
for n in "$@"; do
	whole="" hidden="" reference=""
	i=0
	while [ $i -lt "$runs" ]; do
		whole="$whole$(ORVANE_BENCH_N=$n "$build/orvane" --frames $frames --size $size "$root/bench/physics" | field)
"
		hidden="$hidden$(ORVANE_BENCH_N=$n ORVANE_BENCH_HIDDEN=1 "$build/orvane" --frames $frames --size $size "$root/bench/physics" | field)
"
		reference="$reference$("$build/orvane-bench-physics-reference" "$n" 610 | field)
"
		i=$((i + 1))
	done
	w=$(printf '%s' "$whole" | best)
	s=$(printf '%s' "$hidden" | best)
	r=$(printf '%s' "$reference" | best)
	if [ -z "$w" ] || [ -z "$s" ] || [ -z "$r" ]; then
		echo "N=$n: a run printed no time" >&2
		exit 1
	fi
	echo "$n $w $s $r" | awk '{ printf "%-6s %12.3f %12.3f %14.3f %8.3f\n", $1, $2, $4, $6, $4 / $6 }'
done
