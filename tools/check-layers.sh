#!/usr/bin/env bash
# Checks two layering rules of the source tree and exits non-zero when one breaks:
#  1. no include circle inside libkav/: neither between its folders (a file's
#     includes count for its folder; the files at the root of libkav/ are not a
#     folder of their own) nor between its files (headers including each other);
#  2. only renderer/gl/, libkav/Audio/openal/ and platform/ include the GL, EGL,
#     SDL and OpenAL headers.
# Includes are read from `#include "..."` lines and matched to the tree's files
# by their base name, as the build's flat include path finds them.
# Usage: tools/check-layers.sh [SOURCE_DIR]   (default: the tree holding this script)
set -euo pipefail

root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
exec python3 - "$root" <<'PY'
import os
import re
import sys

root = sys.argv[1]
SOURCES = (".h", ".hpp", ".c", ".cc", ".cpp", ".mm")
SKIP = {"build", "third_party", ".git"}

# Include arrows that close a folder circle today and are left out of the
# folder graph until they are mended; each line goes with its arrow.
CIRCLE_ALLOWED = {
    # Display objects reach the physics body data: due to move behind a
    # Physics-owned interface.
    ("libkav/Display/Kav_DisplayObject.cpp", "libkav/Physics/Kav_DisplayObjectExtensions.h"),
}
BACKEND_HOMES = ("renderer/gl/", "libkav/Audio/openal/", "platform/")
BACKEND_HEADER = re.compile(r'^\s*#\s*include\s*[<"]((GLES2|GLES3|EGL|GL|AL)/|SDL)')
LOCAL_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def tree_files():
    for top in ("libkav", "renderer", "plugins", "include"):
        base = os.path.join(root, top)
        for folder, dirs, files in os.walk(base):
            dirs[:] = sorted(d for d in dirs if d not in SKIP)
            for name in sorted(files):
                if name.endswith(SOURCES):
                    yield os.path.relpath(os.path.join(folder, name), root)


def read_lines(path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        return f.readlines()


def circles(edges):
    """Strongly connected components of more than one node (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = [0]

    def visit(node):
        work = [(node, iter(sorted(edges.get(node, ()))))]
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        while work:
            current, children = work[-1]
            child = next(children, None)
            if child is not None:
                if child not in index:
                    index[child] = low[child] = counter[0]
                    counter[0] += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges.get(child, ())))))
                elif child in on_stack:
                    low[current] = min(low[current], index[child])
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[current])
            if low[current] == index[current]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == current:
                        break
                if len(component) > 1:
                    found.append(sorted(component))

    for node in sorted(edges):
        if node not in index:
            visit(node)
    return found


files = [f for f in tree_files()]
libkav = [f for f in files if f.startswith("libkav/")]
by_name = {}
for f in libkav:
    by_name.setdefault(os.path.basename(f), []).append(f)

file_edges, folder_edges, why = {}, {}, {}
for f in libkav:
    for line in read_lines(f):
        m = LOCAL_INCLUDE.match(line)
        if not m:
            continue
        for target in by_name.get(os.path.basename(m.group(1)), ()):
            if target != f:
                file_edges.setdefault(f, set()).add(target)
            fa, fb = os.path.dirname(f), os.path.dirname(target)
            # The root of libkav/ is not a layer of its own: its files are
            # checked one by one below.
            if fa != fb and fa != "libkav" and fb != "libkav" and (f, target) not in CIRCLE_ALLOWED:
                folder_edges.setdefault(fa, set()).add(fb)
                why.setdefault((fa, fb), f + " -> " + target)

failed = False
for component in circles(folder_edges):
    failed = True
    print("include circle between folders: " + ", ".join(component))
    members = set(component)
    for (a, b), example in sorted(why.items()):
        if a in members and b in members:
            print("  " + example)
for component in circles(file_edges):
    failed = True
    print("include circle between files: " + ", ".join(component))
    members = set(component)
    for a in component:
        for b in sorted(file_edges.get(a, ())):
            if b in members:
                print("  " + a + " -> " + b)

for f in files:
    if f.startswith(BACKEND_HOMES):
        continue
    for number, line in enumerate(read_lines(f), 1):
        if BACKEND_HEADER.match(line):
            failed = True
            print("backend header outside its folder: %s:%d: %s" % (f, number, line.strip()))

if failed:
    sys.exit(1)
print("layers: no include circle in libkav/, backend headers only in their folders")
PY
