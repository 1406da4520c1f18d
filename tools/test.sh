#!/usr/bin/env bash
# Builds everything and runs every test: once in build/, once more under
# AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}

"$top/tools/build.sh" "$top/build"
(cd "$top/build" && ctest --output-on-failure -j "$jobs")

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$top/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
# With llvmpipe's full thread pool the leak checker's tracer can crash while
# it stops those threads at exit; two drawing threads keep it steady.
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
"$top/tools/build.sh" "$top/build-asan" -DORVANE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
# Under load the leak checker's own tracer can crash at exit ("Tracer caught
# signal 11" in its pointer scan) in about one run in ten of a scene that
# lays out text: the text stack's font-matching threads leave it a thread
# range it cannot read. A crash of the checker is not a finding; a test that
# fails four times in a row is a real failure.
(cd "$top/build-asan" && ctest --output-on-failure -j "$jobs" --repeat until-pass:4)

# The fuzz targets (tests/fuzz), built with clang: a short fixed run of each
# over its seeds and the inputs that once crashed. tools/fuzz.sh SECONDS runs
# them longer.
"$top/tools/fuzz.sh" --runs "${ORVANE_FUZZ_RUNS:-3000}"
