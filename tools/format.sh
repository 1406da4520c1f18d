#!/bin/sh
# Applies .clang-format to the engine's own C++ sources (not third_party/,
# not patches/). With --check it changes nothing and lists the files that
# would change, exiting 1 when there are any (the CTest test format_check).
set -eu
cd "$(dirname "$0")/.."
files=$(git ls-files '*.cpp' '*.h' '*.hpp' '*.c' | grep -v -e '^third_party/' -e '^patches/')
if [ "${1:-}" = "--check" ]; then
	# Batches of files checked side by side; each violation is reported as
	# "FILE:LINE:COL: warning: ...".
	unformatted=$(echo "$files" | xargs -P "$(nproc)" -n 40 clang-format --style=file --dry-run 2>&1 \
		| sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: .*/\1/p' | sort -u)
	[ -z "$unformatted" ] && exit 0
	echo "$unformatted"
	exit 1
fi
echo "$files" | xargs clang-format --style=file -i
