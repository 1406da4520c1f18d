#!/bin/sh
# A game shipped through tools/make-archive.sh draws exactly what its folder
# draws: the sample gallery (images and an image sheet beside its Lua) run
# from its folder and from the archive, the two screenshots compared.
#   archive_matches_folder.sh SOURCE_DIR BUILD_DIR
set -eu
top=$1; build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$top/tools/make-archive.sh" "$top/samples/gallery" "$work/shipped" "$build"
[ ! -e "$work/shipped/main.lua" ] || { echo "FAILED: the Lua sources were copied beside the archive"; exit 1; }
"$build/orvane" --frames 30 --screenshot "$work/folder.png" "$top/samples/gallery"
"$build/orvane" --frames 30 --screenshot "$work/archive.png" "$work/shipped"
cmp "$work/folder.png" "$work/archive.png" || { echo "FAILED: the archive draws otherwise than the folder"; exit 1; }
echo "the archive draws what the folder draws"
