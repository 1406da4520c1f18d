#!/bin/sh
# The engine against LÖVE 11.4 in a window, 480x320 under one Xvfb, both
# unpaced (orvane --window --unpaced; LÖVE with vsync off and a love.run
# without its 1 ms sleep), the two sides interleaved run by run:
#   sprites      bench/images beside bench/peer/love/sprites, for each N
#   nested       bench/nested beside bench/peer/love/nested (2000 images in
#                200 groups nested 10 deep, turning and scaling; no N)
#   transitions  bench/transitions (tweens mode) beside
#                bench/peer/love/transitions, for each N
#   texts        bench/texts beside bench/peer/love/texts: 1,000 texts
#                changed every frame (LÖVE Text objects set anew; no N)
#   emitters     bench/emitters beside bench/peer/love/emitters: 20
#                emitters of 500 particles (LÖVE particle systems; no N)
#   masks        bench/masks beside bench/peer/love/masks: 300 moving
#                images, each with its own mask made from one shared mask
#                file (LÖVE: a mask shader over its batched draws; no N)
#   churn        bench/churn beside bench/peer/love/churn: 250 images and
#                250 rects made every frame and the frame before's 500
#                removed (LÖVE: records made, dropped and drawn; no N)
# Installs love and xvfb with apt-get when missing and builds a Release tree.
#
#   bench/peer/run.sh [N...]          (default N = 1000 5000 20000)
#
# Prints per scene and N the best and the median over BENCH_RUNS runs of
# each side: ms/frame (wall) and the main thread's CPU ms/frame (both sides
# read /proc/thread-self/stat in their frame loop; the drawing threads of the
# software GL are not in it), each with the ratio engine / LÖVE, the
# 1-minute load average before and after the row, and the spread of each
# side's ms/frame ((largest - smallest) / smallest). Every run presents one
# frame per frame: a preloaded counter of SDL_GL_SwapWindow calls (both
# engines present through it) must agree with the frames run, or the script
# stops. Then for the sprites the median peak RSS of each side at each N and
# the growth per sprite between the smallest and the largest N.
#
# Environment: BENCH_BUILD (default build-bench-rel), BENCH_RUNS (runs per
# side, default 5), BENCH_FRAMES (default 200, 10 of them warm-up; the
# emitter scenes warm up for 1.5 s first and end themselves), BENCH_SCENES
# (default "sprites nested transitions texts emitters masks churn"), BENCH_LOAD (busy
# loops run beside both sides, default 0; 16 is twice the cores here).
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
runs=${BENCH_RUNS:-5}
frames=${BENCH_FRAMES:-200}
scenes=${BENCH_SCENES:-sprites nested transitions texts emitters masks churn}

. "$root/bench/peer/setup.sh"

# A run's output -> "ms cpu peak-kb move" (move is - where the scene has none).
fields() {
	sed -n 's/.* ms\/frame=\([0-9.]*\) .*cpu-ms\/frame=\([0-9.-]*\).*/\1 \2/p' "$1" | head -n 1 >"$work/mc"
	peak=$(sed -n 's/.*peak-kb=\([0-9]*\).*/\1/p' "$1" | head -n 1)
	mv=$(sed -n 's/.* move-ms\/frame=\([0-9.]*\).*/\1/p' "$1" | head -n 1)
	[ -s "$work/mc" ] && echo "$(cat "$work/mc") ${peak:--} ${mv:--}"
}

# The frames a run presented must be the frames it ran (the engine's
# --frames N presents N; LÖVE presents once per update, also N). A scene
# that ends itself after its warm-up (the emitters) presents at least its
# measured frames.
checkswaps() {
	swaps=$(sed -n 's/^swaps=\([0-9]*\)$/\1/p' "$1" | tail -n 1)
	most=$((frames + 2))
	[ "${3:-}" = ends-itself ] && most=$((swaps + 0))
	if [ -z "$swaps" ] || [ "$swaps" -lt "$frames" ] || [ "$swaps" -gt "$most" ]; then
		echo "$2: ${swaps:-no} presents for $frames frames" >&2
		cat "$1" >&2
		exit 1
	fi
}

orvane() { LD_PRELOAD=$swapcount timeout 600 "$build/orvane" --window --unpaced --frames "$frames" --size 480x320 "$@" >"$work/out" 2>&1 || true; }
love2d() { LD_PRELOAD=$swapcount BENCH_FRAMES=$frames timeout 600 love "$@" >"$work/out" 2>&1 || true; }

run_orvane_sprites() { ORVANE_BENCH_N=$1 orvane "$root/bench/images"; }
run_love_sprites() { BENCH_N=$1 love2d "$root/bench/peer/love/sprites"; }
run_orvane_nested() { orvane "$root/bench/nested"; }
run_love_nested() { love2d "$root/bench/peer/love/nested"; }
run_orvane_transitions() {
	ORVANE_BENCH_N=$1 ORVANE_BENCH_MODE=tweens ORVANE_BENCH_SCENE="$root/bench/transitions/main.lua" \
		orvane "$root/bench/peer/orvane/transitions"
	# Its frame time and move time on one line, its CPU time on another.
	cpu=$(sed -n 's/^bench transitions-cpu cpu-ms\/frame=\([0-9.-]*\).*/\1/p' "$work/out")
	sed -i "s/^\(bench transitions .*ms\/frame=[0-9.]* .*\)$/\1 cpu-ms\/frame=$cpu/" "$work/out"
}
run_love_transitions() { BENCH_N=$1 BENCH_MODE=tweens love2d "$root/bench/peer/love/transitions"; }
run_orvane_texts() { orvane "$root/bench/texts"; }
run_love_texts() { love2d "$root/bench/peer/love/texts"; }
# The measured frames end the emitter scenes, after their warm-up.
run_orvane_emitters() {
	LD_PRELOAD=$swapcount timeout 600 "$build/orvane" --window --unpaced --frames 100000 --size 480x320 \
		"$root/bench/emitters" >"$work/out" 2>&1 || true
}
run_love_emitters() { love2d "$root/bench/peer/love/emitters"; }
run_orvane_masks() { orvane "$root/bench/masks"; }
run_love_masks() { love2d "$root/bench/peer/love/masks"; }
run_orvane_churn() { orvane "$root/bench/churn"; }
run_love_churn() { love2d "$root/bench/peer/love/churn"; }

# Column $2 of the lines in file $1: "best median".
summary() { cut -d ' ' -f "$2" "$1" | sort -g | awk '{ v[NR] = $1 } END { printf "%s %s", v[1], v[int((NR + 1) / 2)] }'; }

# The spread of column $2 of the lines in file $1: (largest - smallest) /
# smallest, in per cent.
spread() { cut -d ' ' -f "$2" "$1" | sort -g | awk '{ v[NR] = $1 } END { printf "%.0f", (v[1] > 0 ? (v[NR] - v[1]) * 100 / v[1] : 0) }'; }

load() { cut -d ' ' -f 1 /proc/loadavg; }

[ $# -gt 0 ] || set -- 1000 5000 20000

printf '%-11s %-6s %17s %17s %11s   %15s %15s %11s   %s\n' scene N 'orvane ms' 'LÖVE ms' 'ratio' \
	'orvane cpu' 'LÖVE cpu' 'ratio' 'load (moving ms: orvane / LÖVE), spread of ms: orvane / LÖVE'
printf '%-11s %-6s %17s %17s %11s   %15s %15s %11s\n' '' '' 'best median' 'best median' 'best med' \
	'best median' 'best median' 'best med'
memory=""
for scene in $scenes; do
	counts=$*
	case $scene in nested | texts | emitters | masks | churn) counts=- ;; esac
	ends=""
	[ "$scene" = emitters ] && ends=ends-itself
	for n in $counts; do
		: >"$work/ours"
		: >"$work/theirs"
		before=$(load)
		i=0
		while [ $i -lt "$runs" ]; do
			run_orvane_$scene "$n"
			checkswaps "$work/out" "orvane $scene $n" $ends
			fields "$work/out" >>"$work/ours" || { echo "orvane $scene $n: no frame time" >&2; cat "$work/out" >&2; exit 1; }
			run_love_$scene "$n"
			checkswaps "$work/out" "love $scene $n" $ends
			fields "$work/out" >>"$work/theirs" || { echo "love $scene $n: no frame time" >&2; cat "$work/out" >&2; exit 1; }
			i=$((i + 1))
		done
		echo "$scene $n $(summary "$work/ours" 1) $(summary "$work/theirs" 1) $(summary "$work/ours" 2) $(summary "$work/theirs" 2) $before $(load) $(summary "$work/ours" 4) $(summary "$work/theirs" 4) $(spread "$work/ours" 1) $(spread "$work/theirs" 1)" |
			awk '{ printf "%-11s %-6s %8.3f %8.3f %8.3f %8.3f %5.2f %5.2f   %7.3f %7.3f %7.3f %7.3f %5.2f %5.2f   %s-%s",
				$1, $2, $3, $4, $5, $6, $3 / $5, $4 / $6, $7, $8, $9, $10, $7 / $9, $8 / $10, $11, $12
				if ($13 != "-") printf " (%s / %s)", $14, $16
				printf ", spread %s%% / %s%%\n", $17, $18 }'
		if [ "$scene" = sprites ]; then
			memory="$memory$n $(summary "$work/ours" 3 | cut -d ' ' -f 2) $(summary "$work/theirs" 3 | cut -d ' ' -f 2)
"
		fi
	done
done

[ -n "$memory" ] || exit 0
echo
printf '%-7s %16s %16s\n' 'sprites' 'orvane peak MB' 'LÖVE peak MB'
printf '%s' "$memory" | awk '{ printf "%-7s %16.1f %16.1f\n", $1, $2 / 1024, $3 / 1024 }'
printf '%s' "$memory" | sort -n | awk 'NR == 1 { n = $1; o = $2; l = $3 } END { if (NR > 1 && $1 > n)
	printf "growth per sprite, N = %d to %d: orvane %.2f KB, LÖVE %.2f KB\n", n, $1, ($2 - o) / ($1 - n), ($3 - l) / ($1 - n) }'
