#!/bin/sh
# Making a scene of widgets: bench/widgets (200 on/off switches, 200 buttons
# with labels and 200 sliders of the default theme) headless on the engine,
# against the same controls made in LÖVE 11.4 from the same theme art
# (bench/peer/love/widgets, in the Xvfb of bench/peer/setup.sh, as LÖVE
# needs a window), and, with BENCH_BASE, against another build of the engine
# (a folder holding its orvane, e.g. a Release tree of the commit before). The
# sides run interleaved run by run. Prints per side the best and the median
# over BENCH_RUNS runs of the game thread's CPU ms for making the widgets
# (build), for that and the first frame that draws them (total), and the
# making split by kind, with the 1-minute load average before and after.
#
#   bench/widgets.sh
#
# Environment: BENCH_BUILD (default build-bench-rel), BENCH_RUNS (default 5),
# BENCH_N (widgets of each kind, default 200), BENCH_BASE (optional).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${BENCH_RUNS:-5}
n=${BENCH_N:-200}
base=${BENCH_BASE:-}

. "$root/bench/peer/setup.sh"

engine() { ORVANE_BENCH_N=$n timeout 600 "$1/orvane" --frames 3 --size 480x320 "$root/bench/widgets" >"$work/out" 2>&1 || true; }
peer() { BENCH_N=$n BENCH_ART="$build/" timeout 600 love "$root/bench/peer/love/widgets" >"$work/out" 2>&1 || true; }

# A run's output -> "build total switches buttons sliders".
fields() {
	sed -n 's/.* build-ms=\([0-9.]*\) ms=\([0-9.]*\) switches-ms=\([0-9.]*\) buttons-ms=\([0-9.]*\) sliders-ms=\([0-9.]*\).*/\1 \2 \3 \4 \5/p' "$1" | head -n 1
}

# Column $2 of the lines in file $1: "best median".
summary() { cut -d ' ' -f "$2" "$1" | sort -g | awk '{ v[NR] = $1 } END { printf "%s %s", v[1], v[int((NR + 1) / 2)] }'; }

load() { cut -d ' ' -f 1 /proc/loadavg; }

sides="engine love"
[ -n "$base" ] && sides="engine base love"
for side in $sides; do : >"$work/$side"; done
before=$(load)
i=0
while [ $i -lt "$runs" ]; do
	for side in $sides; do
		case $side in
			engine) engine "$build" ;;
			base) engine "$base" ;;
			love) peer ;;
		esac
		fields "$work/out" >>"$work/$side"
		[ -s "$work/$side" ] || { echo "$side: no figures" >&2; cat "$work/out" >&2; exit 1; }
	done
	i=$((i + 1))
done

printf '%-7s %15s %15s %15s %15s %15s   (best median, ms of CPU; N=%s of each)\n' side build total switches buttons sliders "$n"
for side in $sides; do
	printf '%-7s %15s %15s %15s %15s %15s\n' "$side" "$(summary "$work/$side" 1)" "$(summary "$work/$side" 2)" \
		"$(summary "$work/$side" 3)" "$(summary "$work/$side" 4)" "$(summary "$work/$side" 5)"
done
echo "load $before-$(load)"
