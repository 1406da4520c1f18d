#!/usr/bin/env bash
# Configures and builds one build tree:
#   tools/build.sh [DIR [cmake options...]] [-- targets...]
# DIR defaults to build/; without targets everything is built. Every tree
# gets the same base options (Ninja, compiler warnings as errors) before its
# own, so the sample run and the test run configure build/ alike and the
# second builds only what the first left out.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$top/build
if [ $# -gt 0 ] && [ "$1" != "--" ]; then
  dir=$1
  shift
fi
options=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  options+=("$1")
  shift
done
[ $# -gt 0 ] && shift
targets=()
[ $# -gt 0 ] && targets=(--target "$@")

"$top/tools/setup.sh"
cmake -S "$top" -B "$dir" -G Ninja -DORVANE_WERROR=ON "${options[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
