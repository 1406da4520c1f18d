#!/bin/sh
# Applies .clang-format to the engine's own C++ sources (not third_party/,
# not patches/). With --check it changes nothing and lists the files that
# would change, exiting 1 when there are any.
set -eu
cd "$(dirname "$0")/.."
files=$(git ls-files '*.cpp' '*.h' '*.hpp' '*.c' | grep -v -e '^third_party/' -e '^patches/')
if [ "${1:-}" = "--check" ]; then
	status=0
	for file in $files; do
		if ! clang-format --style=file "$file" | cmp -s - "$file"; then
			echo "$file"
			status=1
		fi
	done
	exit $status
fi
echo "$files" | xargs clang-format --style=file -i
