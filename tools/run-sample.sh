#!/usr/bin/env bash
# Builds the runtime and runs the sample game headless for three seconds of
# game time, writing its last frame to build/hello.png.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/build.sh" "$top/build"
"$top/build/orvane" --frames 90 --screenshot "$top/build/hello.png" "$top/samples/hello"
echo "screenshot: $top/build/hello.png"
