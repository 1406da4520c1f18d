#!/bin/sh
# The engine against LÖVE 11.4 in a window, 480x320 under one Xvfb, both
# unpaced (orvane --window --unpaced; LÖVE with vsync off and a love.run
# without its 1 ms sleep), the two sides alternating run by run:
#   sprites      bench/images beside bench/peer/love/sprites (N images)
#   transitions  bench/transitions, tweens mode, beside
#                bench/peer/love/transitions (N tweens)
#   texts        bench/texts beside bench/peer/love/texts: 1,000 texts
#                changed every frame (LÖVE Text objects set anew)
#   emitters     bench/emitters beside bench/peer/love/emitters: 20
#                emitters of 500 particles (LÖVE particle systems)
# Installs love and xvfb with apt-get when missing and builds a Release tree.
#
#   bench/peer/run.sh [N...]          (default N = 1000 5000 20000)
#
# Prints per scene and N: ms/frame of each side, best and median of
# BENCH_RUNS runs, the ratio of the bests (engine / LÖVE), the main thread's
# CPU ms/frame of the best runs (both read /proc/thread-self/stat in their
# frame loop; the engine's replay thread and the drawing threads of the
# software GL are not in it) and the 1-minute load average before and after
# the row.
#
# Environment: BENCH_BUILD (default build-bench-rel), BENCH_RUNS (runs per
# side, default 5), BENCH_FRAMES (default 200, 10 of them warm-up; the
# emitter scenes warm up for 1.5 s first), BENCH_SCENES (default
# "sprites transitions texts emitters"; texts and emitters run once, at
# their own counts).
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BENCH_BUILD:-$root/build-bench-rel}
runs=${BENCH_RUNS:-5}
scenes=${BENCH_SCENES:-sprites transitions texts emitters}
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

run_orvane_texts() { orvane "$root/bench/texts" | field | sed 's/$/ -/'; }
run_love_texts() { love2d "$root/bench/peer/love/texts" | field | sed 's/$/ -/'; }
# Measured frames end the emitter scenes themselves, after their warm-up.
run_orvane_emitters() {
	timeout 600 "$build/orvane" --window --unpaced --frames 100000 --size 480x320 "$root/bench/emitters" 2>&1 | field | sed 's/$/ -/'
}
run_love_emitters() { love2d "$root/bench/peer/love/emitters" | field | sed 's/$/ -/'; }

[ $# -gt 0 ] || set -- 1000 5000 20000

# Lines "ms cpu move" on standard input -> "best-ms median-ms cpu-of-best move-of-best".
summary() {
	sort -n | awk '{ ms[NR] = $1; cpu[NR] = $2; mv[NR] = $3 }
		END { if (NR == 0) exit 1; m = (NR % 2) ? ms[(NR + 1) / 2] : (ms[NR / 2] + ms[NR / 2 + 1]) / 2;
			print ms[1], m, cpu[1], mv[1] }'
}

printf '%-11s %-6s %17s %17s %7s   %8s %8s   %s\n' scene N 'orvane best/med' 'love best/med' ratio \
	orv-cpu love-cpu 'load before, after (moving ms: orvane / love)'
for scene in $scenes; do
	counts="$*"
	case $scene in texts | emitters) counts=- ;; esac
	for n in $counts; do
		before=$(cut -d ' ' -f 1 /proc/loadavg)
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
		o=$(printf '%s' "$ours" | grep . | summary || true)
		t=$(printf '%s' "$theirs" | grep . | summary || true)
		if [ -z "$o" ] || [ -z "$t" ]; then
			echo "$scene N=$n: a run printed no frame time" >&2
			exit 1
		fi
		after=$(cut -d ' ' -f 1 /proc/loadavg)
		[ "$n" = - ] && n=$(case $scene in texts) echo 1000 ;; *) echo 10000 ;; esac)
		echo "$scene $n $o $t $before $after" | awk '{ printf "%-11s %-6s %8.3f %8.3f %8.3f %8.3f %7.3f   %8.3f %8.3f   %s, %s", $1, $2, $3, $4, $7, $8, $3 / $7, $5, $9, $11, $12; if ($6 != "-") printf " (%s / %s)", $6, $10; printf "\n" }'
	done
done
