#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang, ASan and UBSan in
# build-fuzz/, writes their seed corpora and runs each target in turn:
#   tools/fuzz.sh [SECONDS]   each target for SECONDS (default 60), new inputs
#                             kept in build-fuzz/fuzz/corpus/<target>/
#   tools/fuzz.sh --runs N    each target for N inputs (what CI does)
# Inputs that once crashed live in tests/fuzz/corpus/<target>/ and run first.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${ORVANE_FUZZ_BUILD:-$top/build-fuzz}
targets=(archive bytecode json png jpeg preferences sound feed)

limit=(-max_total_time="${1:-60}")
if [ "${1:-}" = "--runs" ]; then
  limit=(-runs="${2:?--runs needs a count}")
fi

"$top/tools/setup.sh"
CC=clang CXX=clang++ cmake -S "$top" -B "$dir" -G Ninja \
  -DORVANE_FUZZ=ON -DORVANE_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVANE_WERROR="${ORVANE_WERROR:-OFF}" >/dev/null
cmake --build "$dir" -j "$(nproc)" --target fuzz

bin="$dir/fuzz"
"$bin/fuzz_seeds" "$bin/seeds"
# A chunk or archive may claim any size: allocations past 1 GB fail as they
# would on a device, and the readers must report that as a load error.
# These come last so that options inherited from the test run cannot drop them.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1:allocator_may_return_null=1:max_allocation_size_mb=1024"
# Readers that take a path get each input as a file: in memory when possible.
[ -w /dev/shm ] && export TMPDIR=/dev/shm
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}print_stacktrace=1:halt_on_error=1"
for t in "${targets[@]}"; do
  mkdir -p "$bin/corpus/$t" "$bin/crashes/$t"
  corpora=("$bin/corpus/$t" "$bin/seeds/$t")
  [ -d "$top/tests/fuzz/corpus/$t" ] && corpora+=("$top/tests/fuzz/corpus/$t")
  echo "fuzz_$t: ${limit[*]}"
  # The readers log every refused input: their output is closed.
  "$bin/fuzz_$t" "${limit[@]}" -close_fd_mask=1 -rss_limit_mb=3072 -timeout=20 \
    -artifact_prefix="$bin/crashes/$t/" -print_final_stats=1 "${corpora[@]}" 2>"$bin/fuzz_$t.log" \
    || { tail -n 60 "$bin/fuzz_$t.log"; echo "fuzz_$t failed: its input is in $bin/crashes/$t/" >&2; exit 1; }
  grep -E "^stat::number_of_executed_units|^Done" "$bin/fuzz_$t.log" || true
done
