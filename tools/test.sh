#!/usr/bin/env bash
# Builds everything and runs every test: once in build/, once more under
# AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}

# tools/build.sh treats compiler warnings as errors in every tree, so none can
# land; build/ is configured as tools/run-sample.sh configures it, so after the
# sample only the rest is built.
"$top/tools/build.sh" "$top/build"
(cd "$top/build" && ctest --output-on-failure -j "$jobs")

# The leak checker does not follow dynamic TLS (intercept_tls_get_addr=0): its
# record of the main thread's dynamic TLS blocks goes wrong once the software
# driver's compiler touches its own thread-local state on that thread (a
# screen capture compiling a new shader there), and its tracer then crashes at
# exit. Our code keeps no heap pointers only in dynamic TLS.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:intercept_tls_get_addr=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$top/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
# With llvmpipe's full thread pool the leak checker's tracer can crash while
# it stops those threads at exit; two drawing threads keep it steady.
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
"$top/tools/build.sh" "$top/build-asan" -DORVANE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
# Every test runs once and must pass. (Pango's font-matching threads, which
# once could still be ending when the leak checker stopped the threads at
# exit, are waited for before the font caches are released: LinuxFont.)
(cd "$top/build-asan" && ctest --output-on-failure -j "$jobs")

# The fuzz targets (tests/fuzz), built with clang: a short fixed run of each
# over its seeds and the inputs that once crashed. tools/fuzz.sh SECONDS runs
# them longer.
ORVANE_WERROR=ON "$top/tools/fuzz.sh" --runs "${ORVANE_FUZZ_RUNS:-3000}"
