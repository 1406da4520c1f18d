#!/bin/sh
# The effects benchmark: bench/images drawn through effects in each case
# (ORVANE_BENCH_CASE, see bench/images/effects.lua) against the same number
# of images without effects, 200 frames of 480x320 headless each. The blur
# case is also set against bench/reference drawing the same two-pass blur
# the raw way (orvane-bench-reference --blur). Builds a Release tree first
# when needed.
#
#   bench/effects.sh [CASE...]      (default: single graph effects blur multiply graphlive)
#
# Environment as bench/run.sh: BENCH_BUILD, BENCH_RUNS (best of, default 3),
# BENCH_FRAMES (default 200).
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

[ $# -gt 0 ] || set -- single graph effects blur multiply graphlive

# "... ms/frame=X cpu-ms/frame=Y" -> "X Y"; the best run by wall time.
field() { sed -n 's/.* ms\/frame=\([0-9.]*\) cpu-ms\/frame=\([0-9.-]*\).*/\1 \2/p'; }
# measure CASE N (CASE "plain": no effects): the best "ms cpu-ms" of the runs.
measure() {
	out=""
	i=0
	while [ $i -lt "$runs" ]; do
		out="$out$(ORVANE_BENCH_CASE=$1 ORVANE_BENCH_N=$2 "$build/orvane" --frames "$frames" --size $size "$root/bench/images" | field)
"
		i=$((i + 1))
	done
	printf '%s' "$out" | sort -n | head -n 1
}

# The raw reference's best "ms cpu-ms" for the blur of N images.
measure_reference() {
	out=""
	i=0
	while [ $i -lt "$runs" ]; do
		out="$out$("$build/orvane-bench-reference" "$1" "$frames" --blur | field)
"
		i=$((i + 1))
	done
	printf '%s' "$out" | sort -n | head -n 1
}

# Images per case, for its plain yardstick.
count() {
	case $1 in
		single) echo 500 ;;
		graph | graphlive) echo 50 ;;
		blur | multiply) echo 200 ;;
		*) echo 550 ;;
	esac
}

printf '%-10s %6s %12s %12s %8s\n' case N ms/frame plain-ms ratio
for c in "$@"; do
	n=$(count "$c")
	e=$(measure "$c" "$n")
	p=$(measure plain "$n")
	if [ -z "$e" ] || [ -z "$p" ]; then
		echo "case $c printed no frame time" >&2
		exit 1
	fi
	echo "$c $n $e $p" | awk '{ printf "%-10s %6d %12.3f %12.3f %8.3f\n", $1, $2, $3, $5, $3 / $5 }'
	if [ "$c" = blur ]; then
		blur=$e
	fi
done
if [ -n "${blur:-}" ]; then
	r=$(measure_reference "$(count blur)")
	if [ -z "$r" ]; then
		echo "the blur reference printed no frame time" >&2
		exit 1
	fi
	echo "$blur $r" | awk '{ printf "blur against the raw reference: %.3f / %.3f ms/frame = %.3f\n", $1, $3, $1 / $3 }'
fi
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
