#!/bin/sh
# The particle benchmark: "water" particles poured into a box, 600 steps of
# the world and the particle solver. Prints ms/step per count and the ratio
# of the per-particle costs of the last two counts (goal: 5000 particles in
# at most 8 ms/step, ratio 10000 vs 2500 at most 1.3). Builds a Release tree
# first when needed.
#
#   bench/particles.sh [N...]      (default 5000 2500 10000)
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD:-$root/build-bench-rel}

if [ ! -f "$build/build.ninja" ]; then
	cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
if ! ninja -C "$build" orvane-bench-particles >"$build/bench-build.log" 2>&1; then
	cat "$build/bench-build.log" >&2
	exit 1
fi
exec "$build/orvane-bench-particles" "$@"
