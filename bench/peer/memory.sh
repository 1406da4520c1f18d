#!/bin/sh
# Where the resident memory of the sprites scene goes, the engine beside
# LÖVE 11.4: bench/images and bench/peer/love/sprites as bench/peer/run.sh
# runs them (a 480x320 window under one Xvfb, unpaced), the two sides
# interleaved run by run. While a run draws, its /proc/PID/smaps is read
# every 0.2 s; the sample with the most resident memory is split into
#   brk heap    the main malloc heap: for the engine the game thread's
#               allocations (display objects, Lua, the batch sets)
#   other anon  the other anonymous memory: the other threads' malloc
#               arenas (the engine's replay thread, where the driver bins the
#               frame's triangles), stacks, LuaJIT's own maps for LÖVE
#   files       shared libraries and other mapped files
# Prints per N the median of each part over BENCH_RUNS runs of each side and
# the peak RSS (VmHWM) the scenes print at exit, then the growth per sprite
# of each from the smallest to the largest N.
#
#   bench/peer/memory.sh [N...]       (default N = 5000 20000)
#
# Environment: BENCH_BUILD (default build-bench-rel), BENCH_RUNS (runs per
# side, default 5), BENCH_FRAMES (default 200).
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
runs=${BENCH_RUNS:-5}
frames=${BENCH_FRAMES:-200}

. "$root/bench/peer/setup.sh"

# Resident KB of the smaps of process $1 as "brk-heap other-anon files".
parts() {
	awk '/^[0-9a-f]+-[0-9a-f]+ / { name = $6 }
		/^Rss:/ { if (name == "[heap]") h += $2; else if (name ~ /^\//) f += $2; else a += $2 }
		END { printf "%d %d %d\n", h, a, f }' "/proc/$1/smaps" 2>/dev/null || true
}

# Runs the command, sampling it until it ends: "brk-heap other-anon files
# peak-kb" of the sample with the most resident memory.
measure() {
	"$@" >"$work/out" 2>&1 &
	pid=$!
	: >"$work/samples"
	while kill -0 "$pid" 2>/dev/null; do
		parts "$pid" >>"$work/samples"
		sleep 0.2
	done
	wait "$pid" || true
	peak=$(sed -n 's/.*peak-kb=\([0-9]*\).*/\1/p' "$work/out" | head -n 1)
	[ -n "$peak" ] || { echo "no peak memory from: $*" >&2; cat "$work/out" >&2; exit 1; }
	awk 'NF == 3 && $1 + $2 + $3 >= most { most = $1 + $2 + $3; line = $0 } END { print line }' "$work/samples" | tr '\n' ' '
	echo "$peak"
}

orvane() { ORVANE_BENCH_N=$1 measure "$build/orvane" --window --unpaced --frames "$frames" --size 480x320 "$root/bench/images"; }
love2d() { BENCH_N=$1 BENCH_FRAMES=$frames measure love "$root/bench/peer/love/sprites"; }

# The median of column $2 of file $1.
median() { cut -d ' ' -f "$2" "$1" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

[ $# -gt 0 ] || set -- 5000 20000

: >"$work/table"
for n in "$@"; do
	: >"$work/ours"
	: >"$work/theirs"
	before=$(cut -d ' ' -f 1 /proc/loadavg)
	i=0
	while [ $i -lt "$runs" ]; do
		orvane "$n" >>"$work/ours"
		love2d "$n" >>"$work/theirs"
		i=$((i + 1))
	done
	for side in ours theirs; do
		echo "$n $side $(median "$work/$side" 1) $(median "$work/$side" 2) $(median "$work/$side" 3) $(median "$work/$side" 4) $before-$(cut -d ' ' -f 1 /proc/loadavg)" >>"$work/table"
	done
done

printf '%-7s %-7s %10s %11s %9s %9s   %s\n' sprites side 'brk heap' 'other anon' files 'peak RSS' load
awk '{ printf "%-7s %-7s %10.1f %11.1f %9.1f %9.1f   %s\n", $1, $2 == "ours" ? "orvane" : "LÖVE", $3 / 1024, $4 / 1024, $5 / 1024, $6 / 1024, $7 }' "$work/table"
echo "(MB, medians of $runs runs of each side)"
sort -n -s -k 1,1 "$work/table" | awk '
	{ if (!($2 in first)) { first[$2] = $1; h[$2] = $3; a[$2] = $4; f[$2] = $5; p[$2] = $6 }
	  last[$2] = $1; lh[$2] = $3; la[$2] = $4; lf[$2] = $5; lp[$2] = $6 }
	END { for (s in first) if (last[s] > first[s]) {
		d = last[s] - first[s]
		printf "growth per sprite, N = %d to %d, %s: brk heap %.2f KB, other anon %.2f KB, files %.2f KB, peak RSS %.2f KB\n",
			first[s], last[s], s == "ours" ? "orvane" : "LÖVE", (lh[s] - h[s]) / d, (la[s] - a[s]) / d, (lf[s] - f[s]) / d, (lp[s] - p[s]) / d } }' | sort -r
