#!/usr/bin/env bash
# Checks the built objects for what the include check cannot see: what each
# object of the checked trees calls and reads, by its symbols (nm), whatever
# declared them (an include, or a declaration written by hand such as
# `extern "C" unsigned SDL_GetTicks(void);`).
#
# Each object is mapped back to its source through the build's
# compile_commands.json, and so to its subsystem (tools/layers.py); objects
# built from outside the checked trees (the fetched Lua, LuaSocket,
# LuaFileSystem and LPeg, the compiled Lua chunks, the tests) are not checked
# and define nothing of the engine's. Rules:
#  1. A library's symbols only in the objects of its folders (SYMBOLS in
#     tools/layers.py): GL's calls only in renderer/gl/; EGL in renderer/gl/
#     and platform/; OpenAL in libkav/Audio/openal/ and platform/; Box2D in
#     libkav/Physics/; SDL, Pango and every other platform library only in
#     platform/ and plugins/*/linux/. A symbol is a library's only when no
#     checked object defines it.
#  2. No object uses what only the objects of higher layers define (an
#     engine object calling into the platform, Display into the runtime), and
#     only platform/linux uses what only a backend defines. What the files of
#     the plugin interface (PLUGIN_API) define is the interface's, declared
#     in include/ below every layer.
# KNOWN names the uses that break a rule today, one by one.
# Usage: tools/check-links.sh BUILD_DIR [SOURCE_DIR]   (default: the tree holding this script)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${1:?usage: tools/check-links.sh BUILD_DIR [SOURCE_DIR]}
root="${2:-$(dirname "$here")}"
exec python3 - "$build" "$root" "$here" <<'PY'
import json
import os
import shlex
import subprocess
import sys

build, root = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, sys.argv[3])
from layers import BACKENDS, BUILDS_BACKENDS, PLUGIN_API, RANK, TOPS, node, symbol_library, within

# Uses that break a rule today, each (object's source, symbol) until its
# owner moves it: a new one fails, and so does one listed here that is gone.
KNOWN = {
    # The screen surfaces clear, flush and read the screen with GL themselves.
    ("platform/linux/host/Kav_EGLSurface.cpp", "glFinish"),
    ("platform/linux/host/Kav_EGLSurface.cpp", "glFlush"),
    ("platform/linux/host/Kav_LinuxScreenSurface.cpp", "glBindFramebuffer"),
    ("platform/linux/host/Kav_LinuxScreenSurface.cpp", "glClear"),
    ("platform/linux/host/Kav_LinuxScreenSurface.cpp", "glClearColor"),
    ("platform/linux/host/Kav_LinuxScreenSurface.cpp", "glGetIntegerv"),
    ("platform/linux/host/Kav_LinuxScreenSurface.cpp", "glPixelStorei"),
    ("platform/linux/host/Kav_LinuxScreenSurface.cpp", "glReadPixels"),
    ("platform/linux/host/Kav_LinuxScreenSurface.cpp", "glViewport"),
    # Declared by the renderer, defined by the GL replay: the front-end links to its backend.
    ("libkav/Display/Objects/Kav_EmitterObject.cpp", "Kav::BlendMode::ParamForGLenum(int)"),
    ("renderer/Kav_Renderer.cpp", "Kav::CommandBuffer::GetGlString(char const*)"),
    ("renderer/Kav_Renderer.cpp", "Kav::CommandBuffer::GetMaxTextureSize()"),
    ("renderer/Kav_Renderer.cpp", "Kav::CommandBuffer::GetMaxVertexTextureUnits()"),
    ("renderer/Kav_Renderer.cpp", "Kav::CommandBuffer::GetGpuSupportsHighPrecisionFragmentShaders()"),
}

# nm's kinds of a global definition (POSIX format: weak and unique ones too);
# "U" is a use.
DEFINED = set("ABCDGRSTVWiu")


def objects():
    """{object path: source path from the root} of every compile of a checked tree."""
    with open(os.path.join(build, "compile_commands.json")) as f:
        commands = json.load(f)
    found = {}
    for entry in commands:
        source = os.path.relpath(os.path.abspath(os.path.join(entry["directory"], entry["file"])), root)
        if source.startswith("..") or source.split("/")[0] not in TOPS:
            continue
        arguments = entry.get("arguments") or shlex.split(entry["command"])
        output = entry.get("output") or (arguments[arguments.index("-o") + 1] if "-o" in arguments else None)
        if output:
            found[os.path.join(entry["directory"], output)] = source
    return found


def symbols(paths):
    """{object: (defined, used)} from nm, in batches."""
    found = {path: (set(), set()) for path in paths}
    paths = sorted(p for p in paths if os.path.isfile(p))
    for start in range(0, len(paths), 200):
        batch = paths[start:start + 200]
        run = subprocess.run(["nm", "-P", "-A"] + batch, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             text=True, check=True)
        for line in run.stdout.splitlines():
            where, _, rest = line.rpartition(": ")
            parts = rest.split()
            if len(parts) < 2 or where not in found:
                continue
            name, kind = parts[0], parts[1]
            if kind == "U":
                found[where][1].add(name)
            elif kind in DEFINED:
                found[where][0].add(name)
    return found


def demangled(names):
    names = sorted(names)
    if not names:
        return {}
    run = subprocess.run(["c++filt"], input="\n".join(names) + "\n", stdout=subprocess.PIPE, text=True, check=True)
    return dict(zip(names, run.stdout.splitlines()))


def placed_above(user, definers):
    """Why a use reaches only upward, or None: every definer ranks above the
    user, or is a backend the user may not build."""
    for definer in definers:
        if definer == user:
            return None
        if definer in BACKENDS:
            if user == BUILDS_BACKENDS:
                return None
            continue
        if user in BACKENDS:
            if RANK[definer] <= RANK[BACKENDS[user][1]]:
                return None
            continue
        if user in RANK and definer in RANK and RANK[definer] <= RANK[user]:
            return None
    return "into a backend" if all(d in BACKENDS for d in definers) else "upward"


sources = objects()
table = symbols(sources)
missing = sorted(sources[o] for o in sources if not os.path.isfile(o))
definers = {}
for obj, (defined, _) in table.items():
    for name in defined:
        definers.setdefault(name, set()).add(obj)
external = {name for _, used in table.values() for name in used if name not in definers}
readable = demangled(external | {name for _, used in table.values() for name in used if name in definers})

problems, seen = [], set()
for obj in sorted(table, key=lambda o: sources[o]):
    source, (_, used) = sources[obj], table[obj]
    user = node(source)
    libraries, upward = {}, {}
    for name in sorted(used):
        if (source, readable.get(name, name)) in KNOWN:
            seen.add((source, readable.get(name, name)))
            continue
        if name in external:
            placed = symbol_library(readable.get(name, name))
            if placed and not within(source, placed[1]):
                libraries.setdefault(placed, []).append(readable.get(name, name))
            continue
        nodes = {"include" if sources[d] in PLUGIN_API else node(sources[d]) for d in definers[name]}
        why = placed_above(user, nodes)
        if why:
            upward.setdefault((why, ", ".join(sorted(nodes))), []).append(readable.get(name, name))
    for (library, homes), names in sorted(libraries.items()):
        problems.append("library symbol outside its folders (%s only in %s): %s uses %s"
                        % (library, ", ".join(homes), source, ", ".join(names)))
    for (why, nodes), names in sorted(upward.items()):
        problems.append("link %s: %s (%s) uses what only %s defines: %s"
                        % (why, source, user, nodes, ", ".join(names)))

for source, name in sorted(KNOWN - seen):
    if any(sources[o] == source for o in table if os.path.isfile(o)):
        problems.append("listed in KNOWN in tools/check-links.sh but no longer used (remove it): %s uses %s"
                        % (source, name))
if not table or len(missing) == len(sources):
    problems.append("no built object of the checked trees in %s (build the tree first)" % build)
if problems:
    print("\n".join(problems))
    sys.exit(1)
print("links: %d objects of %s checked (%d not built); library symbols only in their folders, no object uses what"
      " only a higher layer or a backend defines" % (len(sources) - len(missing), ", ".join(TOPS), len(missing)))
PY
