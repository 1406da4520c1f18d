#!/bin/sh
# The engine against LÖVE 11.4 in a window: the sprite scene (bench/images
# beside bench/peer/love/sprites) and the tween scene (bench/transitions,
# tweens mode, beside bench/peer/love/transitions), 480x320 under Xvfb, both
# unpaced (orvane --window --unpaced; LÖVE with vsync off and a love.run
# without its 1 ms sleep), each N on both sides in turn, best of BENCH_RUNS.
# Installs love and xvfb with apt-get when missing and builds a Release tree.
#
#   bench/peer/run.sh [N...]          (default N = 1000 5000 20000)
#
# Prints per scene and N: ms/frame of each side and the ratio engine / LÖVE,
# the main thread's CPU ms/frame of each side and its ratio (both read
# /proc/thread-self/stat in their frame loop; the drawing threads of the
# software GL are not in it), and the 1-minute load average after the row.
#
# Environment: BENCH_BUILD (default build-bench-rel), BENCH_RUNS (runs per
# side, default 3: the best wall time of each side counts, since other
# processes only ever slow a run), BENCH_FRAMES (default 200, 10 of them
# warm-up).
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BENCH_BUILD:-$root/build-bench-rel}
runs=${BENCH_RUNS:-3}
frames=${BENCH_FRAMES:-200}

if ! command -v love >/dev/null 2>&1 || ! command -v Xvfb >/dev/null 2>&1; then
	export DEBIAN_FRONTEND=noninteractive
	apt-get install -y --no-install-recommends love xvfb >/dev/null 2>&1 \
		|| { apt-get update >/dev/null && apt-get install -y --no-install-recommends love xvfb >/dev/null; }
fi

if [ ! -f "$build/build.ninja" ]; then
	cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
if ! ninja -C "$build" orvane >"$build/bench-build.log" 2>&1; then
	cat "$build/bench-build.log" >&2
	exit 1
fi

# One X server for every run, on a free display it picks itself.
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
trap 'exit 130' INT TERM
i=0
while [ ! -s "$work/display" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
export ALSOFT_DRIVERS=null

# "... ms/frame=X ... cpu-ms/frame=Y" -> "X Y"
field() { sed -n 's/.* ms\/frame=\([0-9.]*\) .*cpu-ms\/frame=\([0-9.-]*\).*/\1 \2/p'; }
# "... ms/frame=X move-ms/frame=Y ..." -> "Y"
move() { sed -n 's/.* move-ms\/frame=\([0-9.]*\).*/\1/p'; }

orvane() { timeout 600 "$build/orvane" --window --unpaced --frames "$frames" --size 480x320 "$@" 2>&1; }
love2d() { BENCH_FRAMES=$frames timeout 600 love "$@" 2>&1; }

# One run of one side of one scene: "ms cpu move" (move is - for sprites).
run_orvane_sprites() { ORVANE_BENCH_N=$1 orvane "$root/bench/images" | field | sed 's/$/ -/'; }
run_love_sprites() { BENCH_N=$1 love2d "$root/bench/peer/love/sprites" | field | sed 's/$/ -/'; }
run_orvane_transitions() {
	out=$(ORVANE_BENCH_N=$1 ORVANE_BENCH_MODE=tweens ORVANE_BENCH_SCENE="$root/bench/transitions/main.lua" \
		orvane "$root/bench/peer/orvane/transitions")
	ms=$(printf '%s\n' "$out" | sed -n 's/^bench transitions .* ms\/frame=\([0-9.]*\) .*/\1/p')
	cpu=$(printf '%s\n' "$out" | sed -n 's/^bench transitions-cpu cpu-ms\/frame=\([0-9.-]*\).*/\1/p')
	[ -n "$ms" ] && [ -n "$cpu" ] && echo "$ms $cpu $(printf '%s\n' "$out" | move)"
}
run_love_transitions() {
	out=$(BENCH_N=$1 BENCH_MODE=tweens love2d "$root/bench/peer/love/transitions")
	[ -n "$(printf '%s\n' "$out" | field)" ] && echo "$(printf '%s\n' "$out" | field) $(printf '%s\n' "$out" | move)"
}

[ $# -gt 0 ] || set -- 1000 5000 20000

printf '%-11s %-6s %10s %10s %7s   %9s %9s %7s   %s\n' scene N orvane-ms love-ms ratio \
	orv-cpu love-cpu ratio 'load (moving ms: orvane / love)'
for scene in sprites transitions; do
	for n in "$@"; do
		ours=""
		theirs=""
		i=0
		while [ $i -lt "$runs" ]; do
			ours="$ours$(run_orvane_$scene "$n" || true)
"
			theirs="$theirs$(run_love_$scene "$n" || true)
"
			i=$((i + 1))
		done
		o=$(printf '%s' "$ours" | grep . | sort -n | head -n 1 || true)
		t=$(printf '%s' "$theirs" | grep . | sort -n | head -n 1 || true)
		if [ -z "$o" ] || [ -z "$t" ]; then
			echo "$scene N=$n: a run printed no frame time" >&2
			exit 1
		fi
		load=$(cut -d ' ' -f 1 /proc/loadavg)
		echo "$scene $n $o $t $load" | awk '{ printf "%-11s %-6s %10.3f %10.3f %7.3f   %9.3f %9.3f %7s   %s", $1, $2, $3, $6, $3 / $6, $4, $7, ($7 > 0 ? sprintf("%.3f", $4 / $7) : "-"), $9; if ($5 != "-") printf " (%s / %s)", $5, $8; printf "\n" }'
	done
done
