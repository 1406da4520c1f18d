#!/usr/bin/env bash
# Builds the runtime and runs the sample game headless.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/build.sh" "$top/build"
"$top/build/orvane-lua" "$top/samples/hello/main.lua"
