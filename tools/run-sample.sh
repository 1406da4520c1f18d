#!/usr/bin/env bash
# Builds the runtime (build/orvane with its resources and the modules it
# opens at run time, not the tests) and runs the sample game headless for
# three seconds of game time, writing its last frame to build/hello.png.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/build.sh" "$top/build" -- orvane
"$top/build/orvane" --frames 90 --screenshot "$top/build/hello.png" "$top/samples/hello"
echo "screenshot: $top/build/hello.png"
