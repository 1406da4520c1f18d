#!/usr/bin/env bash
# Checks the layering rules of the source tree and exits non-zero when one breaks:
#  1. libkav/'s top-level folders include only downward, in this order
#     (low -> high; folders on one line are peers and must not form a circle):
#       Core       containers, counted pointers, strings, math, time, the log
#       Platform   the M* interfaces and the plain value types they speak
#       Lua        the Lua bridge: context, userdata wrappers, value bridge
#       Events     the event classes, Lua listeners, the platform notifier
#       Files      files, paths, the resource archive
#       Display    the display, its objects, paints, textures, shaders, paths
#       Input, Physics, Audio, Services
#     A subfolder counts as its top-level folder (Display/Paints is Display,
#     Audio/openal is Audio: a part or backend implements its parent's
#     interfaces). The root of libkav/ (the runtime, the scheduler and the
#     libraries that wire subsystems into Lua) is the top: no folder includes
#     it, and its own files are checked one by one by rule 2. A new top-level folder
#     fails until it is placed in LAYERS below;
#  2. no include circle between libkav/'s files (headers including each other);
#  3. only renderer/gl/, libkav/Audio/openal/ and platform/ include the GL, EGL,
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

# The layers of libkav/, low -> high; a folder includes only its own layer's
# peers and the layers below it.
LAYERS = (
    ("Core",),
    ("Platform",),
    ("Lua",),
    ("Events",),
    ("Files",),
    ("Display",),
    ("Input", "Physics", "Audio", "Services"),
)
RANK = {folder: rank for rank, peers in enumerate(LAYERS) for folder in peers}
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


def layer(path):
    """The top-level folder of libkav/ a file belongs to; None at the root."""
    parts = path.split("/")
    return parts[1] if len(parts) > 2 else None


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

file_edges, folder_edges, why, root_includes = {}, {}, {}, []
for f in libkav:
    for line in read_lines(f):
        m = LOCAL_INCLUDE.match(line)
        if not m:
            continue
        for target in by_name.get(os.path.basename(m.group(1)), ()):
            if target != f:
                file_edges.setdefault(f, set()).add(target)
            fa, fb = layer(f), layer(target)
            # The root of libkav/ sits above every folder: a folder's file may
            # not include it; the root's own files are checked one by one by
            # the circle rule below.
            if fa and not fb:
                root_includes.append(f + " -> " + target)
            elif fa != fb and fa and fb:
                folder_edges.setdefault(fa, set()).add(fb)
                why.setdefault((fa, fb), []).append(f + " -> " + target)

failed = False
for folder in sorted({layer(f) for f in libkav} - {None}):
    if folder not in RANK:
        failed = True
        print("folder outside the layers: libkav/%s; place it in LAYERS in tools/check-layers.sh" % folder)
for (a, b), examples in sorted(why.items()):
    if a in RANK and b in RANK and RANK[b] > RANK[a]:
        failed = True
        print("include upward: libkav/%s includes libkav/%s" % (a, b))
        for example in examples:
            print("  " + example)
if root_includes:
    failed = True
    print("include upward: a folder of libkav/ includes its root (the runtime and the libraries wiring subsystems into Lua)")
    for example in root_includes:
        print("  " + example)
for component in circles(folder_edges):
    failed = True
    print("include circle between folders: " + ", ".join(component))
    members = set(component)
    for (a, b), examples in sorted(why.items()):
        if a in members and b in members:
            print("  " + examples[0])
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
print("layers: libkav/'s folders include downward (" + " < ".join(", ".join(p) for p in LAYERS)
      + " < the root), no include circle, backend headers only in their folders")
PY
