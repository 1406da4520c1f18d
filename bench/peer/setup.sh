# Sourced by the scripts of bench/peer with root set: installs love and xvfb
# with apt-get when missing, builds the Release tree (BENCH_BUILD, default
# build-bench-rel) and starts one X server for every run on a free display
# it picks itself. Sets build, swapcount (the preloaded present counter) and
# work (a temporary folder removed at exit), exports DISPLAY. BENCH_LOAD=N
# also starts N busy loops, a repeatable load beside every run of both
# sides (twice the cores: how the scene copes with a busy machine), ended
# at exit.

build=${BENCH_BUILD:-$root/build-bench-rel}

if ! command -v love >/dev/null 2>&1 || ! command -v Xvfb >/dev/null 2>&1; then
	export DEBIAN_FRONTEND=noninteractive
	apt-get install -y --no-install-recommends love xvfb >/dev/null 2>&1 \
		|| { apt-get update >/dev/null && apt-get install -y --no-install-recommends love xvfb >/dev/null; }
fi

if [ ! -f "$build/build.ninja" ]; then
	cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
if ! ninja -C "$build" orvane orvane-bench-swapcount >"$build/bench-build.log" 2>&1; then
	cat "$build/bench-build.log" >&2
	exit 1
fi
swapcount=$build/bench/orvane-bench-swapcount.so

work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
loops=""
trap 'kill $xvfb $loops 2>/dev/null; rm -rf "$work"' EXIT
trap 'exit 130' INT TERM
i=0
while [ ! -s "$work/display" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
export ALSOFT_DRIVERS=null

i=0
while [ $i -lt "${BENCH_LOAD:-0}" ]; do
	sh -c 'while :; do :; done' &
	loops="$loops $!"
	i=$((i + 1))
done
