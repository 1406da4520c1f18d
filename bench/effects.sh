#!/bin/sh
# The effects benchmark: bench/images drawn through effects in each case
# (ORVANE_BENCH_CASE, see bench/images/effects.lua) against the same number
# of images without effects, 200 frames of 480x320 headless each. The blur
# case is also set against two raw programs (bench/reference): one doing its
# steady work, the horizontal pass once into an atlas and the vertical pass
# from it onto the screen every frame (orvane-bench-reference --blur-once),
# as the engine keeps its inner pass while nothing it reads changes and
# draws its output pass on screen; and one doing both passes every frame
# (--blur), which compares the engine's kept pass with work it no longer
# does. Both raw programs run the effect's own kernel computation (the
# sample count and weights from its parameters); the kept passes are also
# set against a kernel written for the effect's defaults only
# (--fixed-kernel: two samples a side, constant weights), which no engine
# effect can be. The blurapart case draws the same blur with its vertical
# kernel as a custom effect, whose kept results keep targets of their own
# (how every kept blur drew before the shared pages): not in the default
# list. Builds a Release tree first when needed.
#
#   bench/effects.sh [CASE...]      (default: single graph effects blur multiply graphlive)
#
# Prints ms/frame best and median of BENCH_RUNS runs of each side (the sides
# alternate run by run), the ratio of the bests, and the load average.
#
# Environment as bench/run.sh: BENCH_BUILD, BENCH_RUNS (default 5),
# BENCH_FRAMES (default 200).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD:-$root/build-bench-rel}
runs=${BENCH_RUNS:-5}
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

# "... ms/frame=X cpu-ms/frame=Y" -> "X"
field() { sed -n 's/.* ms\/frame=\([0-9.]*\) cpu-ms\/frame=.*/\1/p'; }
engine() { ORVANE_BENCH_CASE=$1 ORVANE_BENCH_N=$2 "$build/orvane" --frames "$frames" --size $size "$root/bench/images" | field; }
# reference N FLAG...
reference() {
	rn=$1
	shift
	"$build/orvane-bench-reference" "$rn" "$frames" "$@" | field
}
# Times on standard input -> "best median".
summary() {
	sort -n | awk '{ t[NR] = $1 } END { if (NR == 0) exit 1; print t[1], (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'
}
# compare "A-COMMAND" "B-COMMAND": both in turn, runs times; "bestA medA bestB medB".
compare() {
	a=""
	b=""
	i=0
	while [ $i -lt "$runs" ]; do
		a="$a$($1)
"
		b="$b$($2)
"
		i=$((i + 1))
	done
	ra=$(printf '%s' "$a" | grep . | summary) && rb=$(printf '%s' "$b" | grep . | summary) && echo "$ra $rb"
}

# Images per case, for its plain yardstick.
count() {
	case $1 in
		single) echo 500 ;;
		graph | graphlive) echo 50 ;;
		blur | blurapart | multiply) echo 200 ;;
		*) echo 550 ;;
	esac
}

printf '%-22s %6s %17s %17s %8s\n' case N 'best/median ms' 'against best/med' ratio
row() { echo "$1 $2 $3" | awk '{ printf "%-22s %6d %8.3f %8.3f %8.3f %8.3f %8.3f\n", $1, $2, $3, $4, $5, $6, $3 / $5 }'; }
for c in "$@"; do
	n=$(count "$c")
	r=$(compare "engine $c $n" "engine plain $n") || { echo "case $c printed no frame time" >&2; exit 1; }
	row "$c/plain" "$n" "$r"
	if [ "$c" = blur ]; then
		r=$(compare "engine blur $n" "reference $n --blur-once") || { echo "the blur reference printed no frame time" >&2; exit 1; }
		row "blur/raw-kept-passes" "$n" "$r"
		r=$(compare "engine blur $n" "reference $n --blur-once --fixed-kernel") || { echo "the blur reference printed no frame time" >&2; exit 1; }
		row "blur/raw-kept-fixed" "$n" "$r"
		r=$(compare "engine blur $n" "reference $n --blur") || { echo "the blur reference printed no frame time" >&2; exit 1; }
		row "blur/raw-every-frame" "$n" "$r"
	elif [ "$c" = blurapart ]; then
		r=$(compare "engine blurapart $n" "reference $n --blur-once") || { echo "the blur reference printed no frame time" >&2; exit 1; }
		row "blurapart/raw-kept-passes" "$n" "$r"
	fi
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
