#!/bin/sh
# The drawing benchmark: the engine's bench/images scene against the raw GLES2
# reference at N = 5000 and 20000 (or the counts given), 200 frames of
# 480x320 headless each, then the stress scene (bench/stress). Both sides
# keep at most one frame in flight. Builds a Release tree first when needed.
#
#   bench/run.sh [N...]
#
# Environment: BENCH_BUILD (build directory, default build-bench-rel beside
# this folder's parent), BENCH_RUNS (runs per side, default 3: the best wall
# time of each side counts, since other processes only ever slow a run),
# BENCH_FRAMES (default 200).
#
# faults/frame is the engine's minor page faults per steady frame: those of
# the last full run less those of a run of WARMUP frames, over the frames
# between (needs /usr/bin/time; "-" without it). Near zero when frames reuse
# their memory.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD:-$root/build-bench-rel}
runs=${BENCH_RUNS:-3}
frames=${BENCH_FRAMES:-200}
size=480x320

if [ ! -f "$build/build.ninja" ]; then
	cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
if ! ninja -C "$build" orvane orvane-bench-reference >"$build/bench-build.log" 2>&1; then
	cat "$build/bench-build.log" >&2
	exit 1
fi

[ $# -gt 0 ] || set -- 5000 20000

# "... ms/frame=X cpu-ms/frame=Y" -> "X Y"
field() { sed -n 's/.* ms\/frame=\([0-9.]*\) cpu-ms\/frame=\([0-9.-]*\).*/\1 \2/p'; }

# The smaller pair by wall time of "wall cpu" lines on standard input.
best() { sort -n | head -n 1; }

# Minor page faults of the engine running "$1" frames at N = $2, "" when they
# cannot be counted.
warmup=20
counts=$(mktemp)
trap 'rm -f "$counts"' EXIT
faults() {
	[ -x /usr/bin/time ] || return 0
	ORVANE_BENCH_N=$2 /usr/bin/time -f 'minflt=%R' -o "$counts" "$build/orvane" --frames "$1" --size $size "$root/bench/images" >/dev/null 2>&1 || true
	sed -n 's/^minflt=//p' "$counts"
}

printf '%-7s %14s %14s %8s %12s   %s\n' N engine-ms reference-ms ratio faults/frame 'main-thread cpu ms (engine / reference)'
for n in "$@"; do
	engine=""
	reference=""
	i=0
	while [ $i -lt "$runs" ]; do
		engine="$engine$(ORVANE_BENCH_N=$n "$build/orvane" --frames "$frames" --size $size "$root/bench/images" | field)
"
		reference="$reference$("$build/orvane-bench-reference" "$n" "$frames" | field)
"
		i=$((i + 1))
	done
	e=$(printf '%s' "$engine" | best)
	r=$(printf '%s' "$reference" | best)
	if [ -z "$e" ] || [ -z "$r" ]; then
		echo "N=$n: a run printed no frame time" >&2
		exit 1
	fi
	short=$(faults $warmup "$n")
	long=$(faults "$frames" "$n")
	if [ -n "$short" ] && [ -n "$long" ] && [ "$frames" -gt $warmup ]; then
		perframe=$(echo "$short $long" | awk -v f=$((frames - warmup)) '{ printf "%.1f", ($2 - $1) / f }')
	else
		perframe=-
	fi
	echo "$n $e $r $perframe" | awk '{ printf "%-7s %14.3f %14.3f %8.3f %12s   %s / %s\n", $1, $2, $4, $2 / $4, $6, $3, $5 }'
done

s=""
i=0
while [ $i -lt "$runs" ]; do
	s="$s$("$build/orvane" --frames "$frames" --size $size "$root/bench/stress" | field)
"
	i=$((i + 1))
done
printf '%s' "$s" | best | awk '{ printf "stress  %14.3f ms/frame   main-thread cpu %.3f ms/frame\n", $1, $2 }'
