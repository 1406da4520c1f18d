#!/bin/sh
# Turns a game folder into the form a game ships in: OUT/resource.orvane-archive
# holding every Lua source compiled (debug information stripped) under its
# module's name (main.lua -> main.lu, a/b.lua -> a.b.lu), and every other file
# (images, sounds, fonts, Info.json...) copied beside it at the same relative
# path, where the runtime looks for them.
#   tools/make-archive.sh GAME OUT [BUILD]    (BUILD: default build/)
# OUT is created; an archive already there is replaced. Exit status 0 done,
# 1 failed, 2 bad usage.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 2 ] || { echo "usage: tools/make-archive.sh GAME OUT [BUILD]" >&2; exit 2; }
game=$(cd "$1" && pwd)
out=$2
build=${3:-$top/build}
[ -f "$game/main.lua" ] || { echo "make-archive: $game has no main.lua" >&2; exit 1; }
for tool in orvane-luac kob; do
	[ -x "$build/$tool" ] || { echo "make-archive: $build/$tool not found: build first" >&2; exit 1; }
done

mkdir -p "$out"
out=$(cd "$out" && pwd)
chunks=$(mktemp -d)
trap 'rm -rf "$chunks"' EXIT

cd "$game"
find . -type f ! -path '*/.*' | sed 's|^\./||' | while IFS= read -r file; do
	case "$file" in
	*.lua)
		module=$(printf '%s' "${file%.lua}" | tr / .)
		"$build/orvane-luac" -s -o "$chunks/$module.lu" "$file"
		;;
	*)
		mkdir -p "$out/$(dirname "$file")"
		cp "$file" "$out/$file"
		;;
	esac
done
rm -f "$out/resource.orvane-archive"
"$build/kob" create "$out/resource.orvane-archive" "$chunks"/*.lu >/dev/null
echo "$out/resource.orvane-archive: $(ls "$chunks" | wc -l) chunks"
