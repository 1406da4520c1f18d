#!/usr/bin/env bash
# Checks the layering rules of the source tree and exits non-zero when one breaks.
#
# Every source file of include/, libkav/, renderer/, platform/ and plugins/
# belongs to one subsystem (a node):
#   include            the public C headers of the plugin interface
#   libkav/<Folder>    a top-level folder of libkav/ with its subfolders
#   libkav             the root of libkav/: the runtime, the scheduler and
#                      the libraries that wire several subsystems into Lua
#   renderer           draw records, the command stream, programs, textures
#   platform/<name>    a platform and its host (platform/linux)
#   plugins            the built-in plugins and the plugin framework
# and the backend folders are nodes of their own:
#   renderer/gl          the OpenGL ES replay (behind renderer and Display)
#   libkav/Audio/openal  the OpenAL outputs and the `al` library (behind Audio)
#
# Rules:
#  1. Subsystems include only downward, in this order (low -> high; nodes on
#     one line are peers and must not form a circle):
#       include, libkav/Core     the plugin C interface; containers, strings, math, the log
#       libkav/Platform          the M* interfaces and the plain types they speak
#       libkav/Lua               the Lua bridge
#       libkav/Events            events, Lua listeners, the platform notifier
#       libkav/Files             files, paths, the resource archive
#       renderer                 draw records and the command stream
#       libkav/Display           the display, its objects, paints, textures, shaders
#       libkav/Input, libkav/Physics, libkav/Audio, libkav/Services
#       libkav                   the runtime and the libraries wiring subsystems
#       platform/linux           the platform and the host
#       plugins                  built on the platform and the plugin interface
#     A node that has no place in LAYERS (a new folder of libkav/, a new
#     platform) fails until it is placed.
#  2. A backend folder is included only from itself and from platform/linux,
#     which chooses and builds the backends: a front-end (Display, Audio,
#     renderer) never includes its backend. A backend includes nothing above
#     the front-end it serves (renderer/gl: libkav/Display; openal: libkav/Audio).
#  3. No include circle, between subsystems or between files.
#  4. Every header from outside the tree is placed: the C, C++ and POSIX
#     headers anywhere; Lua anywhere (rule 5 says which files); Box2D only in
#     libkav/Physics/; SQLite only in libkav/Services/ and platform/;
#     libsndfile only in libkav/Audio/; GL and EGL only in renderer/gl/ and
#     platform/; OpenAL only in libkav/Audio/openal/ and platform/; every
#     other library (SDL, Pango, Cairo, fontconfig, GLib, GTK, WebKitGTK,
#     libcurl, OpenSSL, libpng, libjpeg, FFmpeg, X11, the Linux headers...)
#     is a platform library: only in platform/ and plugins/*/linux/.
#  5. Lua-stack code lives in its own files: only Kav_LuaLib* (a Lua library),
#     *Adapter (a class's Lua side), *ProxyVTable (display properties) and
#     Kav_Lua* (Lua-stack helpers) files, the folder libkav/Lua/ (the bridge),
#     the plugin interface in include/, and the files that run Lua as their
#     job (RUNS_LUA) include lua.h, lauxlib.h, lualib.h or luaconf.h.
# Includes are read from `#include "..."` and `#include <...>` lines and
# matched to the tree's files by their base name, as the build's flat include
# path finds them; an include that names no file of the tree is a library's.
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
TOPS = ("include", "libkav", "renderer", "platform", "plugins")

LAYERS = (
    ("include", "libkav/Core"),
    ("libkav/Platform",),
    ("libkav/Lua",),
    ("libkav/Events",),
    ("libkav/Files",),
    ("renderer",),
    ("libkav/Display",),
    ("libkav/Input", "libkav/Physics", "libkav/Audio", "libkav/Services"),
    ("libkav",),
    ("platform/linux",),
    ("plugins",),
)
RANK = {node: rank for rank, peers in enumerate(LAYERS) for node in peers}
# Each backend node: its folder and the front-end it serves, above which it
# includes nothing.
BACKENDS = {
    "renderer/gl": ("renderer/gl/", "libkav/Display"),
    "libkav/Audio/openal": ("libkav/Audio/openal/", "libkav/Audio"),
}
BUILDS_BACKENDS = "platform/linux"

# Headers of the C and C++ standard libraries and of POSIX: anywhere. A C++
# standard header has no extension.
STANDARD = {
    "assert.h", "complex.h", "ctype.h", "errno.h", "fenv.h", "float.h", "inttypes.h", "iso646.h",
    "limits.h", "locale.h", "math.h", "setjmp.h", "signal.h", "stdalign.h", "stdarg.h", "stdatomic.h",
    "stdbool.h", "stddef.h", "stdint.h", "stdio.h", "stdlib.h", "string.h", "tgmath.h", "time.h",
    "uchar.h", "wchar.h", "wctype.h",
    "dirent.h", "dlfcn.h", "fcntl.h", "fnmatch.h", "glob.h", "iconv.h", "ifaddrs.h", "langinfo.h",
    "libgen.h", "malloc.h", "netdb.h", "poll.h", "pthread.h", "pwd.h", "sched.h", "semaphore.h",
    "spawn.h", "strings.h", "syslog.h", "termios.h", "unistd.h", "utime.h",
}
STANDARD_FOLDERS = ("sys/", "netinet/", "arpa/", "net/")
PLATFORM = ("platform/", "plugins/*/linux/")
# The libraries with a home of their own, first match wins; a library not
# listed is a platform library.
LIBRARIES = (
    ("Lua", r"(lua|lauxlib|lualib|luaconf)\.h$", None),
    ("Box2D", r"box2d/", ("libkav/Physics/",)),
    ("SQLite", r"sqlite3\.h$", ("libkav/Services/", "platform/")),
    ("libsndfile", r"sndfile\.h$", ("libkav/Audio/",)),
    ("GL", r"(GLES2|GLES3|GL|EGL|KHR)/", ("renderer/gl/", "platform/")),
    ("OpenAL", r"AL/", ("libkav/Audio/openal/", "platform/")),
)
LIBRARY_HOMES = [(name, re.compile(pattern), homes) for name, pattern, homes in LIBRARIES]
LUA_HEADER = re.compile(r"(lua|lauxlib|lualib|luaconf)\.h$")
LUA_STACK_NAME = re.compile(r"^(Kav_Lua.*|.*Adapter.*|.*ProxyVTable.*)\.(h|hpp|c|cc|cpp|mm)$")
LUA_STACK_HOMES = ("include/", "libkav/Lua/")
# Running Lua is their job: the runtime, the host and the app and runtime delegates.
RUNS_LUA = {
    "libkav/Kav_Runtime.cpp",
    "platform/linux/host/Kav_LinuxHost.cpp",
    "platform/linux/host/Kav_LinuxAppDelegate.cpp",
    "platform/linux/host/Kav_LinuxRuntimeDelegate.cpp",
    "platform/linux/host/Kav_OrvaneAppDelegate.cpp",
}
# Headers the build writes (compiled Lua modules, upstream Lua libraries).
GENERATED = re.compile(r"Kav_[A-Za-z0-9]+\.h$")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def tree_files():
    for top in TOPS:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = sorted(d for d in dirs if d not in SKIP)
            for name in sorted(files):
                if name.endswith(SOURCES):
                    yield os.path.relpath(os.path.join(folder, name), root)


def node(path):
    for backend, (folder, _) in BACKENDS.items():
        if path.startswith(folder):
            return backend
    parts = path.split("/")
    if parts[0] in ("libkav", "platform") and len(parts) > 2:
        return parts[0] + "/" + parts[1]
    return parts[0]


def within(path, homes):
    """Whether path lies in one of the folders; "*" stands for one folder name."""
    return any(re.match(re.escape(home).replace(r"\*", "[^/]+"), path) for home in homes)


def library(header):
    """The name and homes of the library a header comes from; None for a standard header."""
    if "." not in header and "/" not in header:
        return None
    if header in STANDARD or header.startswith(STANDARD_FOLDERS):
        return None
    for name, pattern, homes in LIBRARY_HOMES:
        if pattern.match(header):
            return name, homes
    return "a platform library", PLATFORM


def read_lines(path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        return f.readlines()


def circles(edges):
    """Strongly connected components of more than one node (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = [0]

    def enter(n):
        index[n] = low[n] = counter[0]
        counter[0] += 1
        stack.append(n)
        on_stack.add(n)

    def visit(start):
        enter(start)
        work = [(start, iter(sorted(edges.get(start, ()))))]
        while work:
            current, children = work[-1]
            child = next(children, None)
            if child is not None:
                if child not in index:
                    enter(child)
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

    for n in sorted(edges):
        if n not in index:
            visit(n)
    return found


def is_lua_stack_file(path):
    return bool(LUA_STACK_NAME.match(os.path.basename(path))) or within(path, LUA_STACK_HOMES) or path in RUNS_LUA


files = list(tree_files())
by_name = {}
for f in files:
    by_name.setdefault(os.path.basename(f), []).append(f)

problems = []
file_edges, node_edges, why = {}, {}, {}
for f in files:
    for number, line in enumerate(read_lines(f), 1):
        m = INCLUDE.match(line)
        if not m:
            continue
        header = m.group(2)
        targets = by_name.get(os.path.basename(header), ())
        if not targets:
            if m.group(1) == '"' and GENERATED.match(header):
                continue
            if LUA_HEADER.match(header) and not is_lua_stack_file(f):
                problems.append("Lua stack code in a class file (move it to a Kav_LuaLib*, *Adapter or *ProxyVTable"
                                " file): %s:%d: %s" % (f, number, line.strip()))
            placed = library(header)
            if placed and placed[1] is not None and not within(f, placed[1]):
                hint = "; a C, C++ or POSIX header goes in STANDARD" if placed[1] is PLATFORM else ""
                problems.append("library outside its folders (%s only in %s%s): %s:%d: %s"
                                % (placed[0], ", ".join(placed[1]), hint, f, number, line.strip()))
            continue
        for target in targets:
            if target == f:
                continue
            file_edges.setdefault(f, set()).add(target)
            a, b = node(f), node(target)
            if a != b:
                node_edges.setdefault(a, set()).add(b)
                why.setdefault((a, b), []).append(f + " -> " + target)

for n in sorted({node(f) for f in files}):
    if n not in RANK and n not in BACKENDS:
        problems.append("subsystem outside the layers: %s; place it in LAYERS in tools/check-layers.sh" % n)
for (a, b), examples in sorted(why.items()):
    arrows = "\n  ".join(examples)
    if b in BACKENDS:
        if a != BUILDS_BACKENDS:
            problems.append("include into a backend: %s includes %s (only %s builds backends)\n  %s"
                            % (a, b, BUILDS_BACKENDS, arrows))
        continue
    if a in BACKENDS:
        ceiling = RANK[BACKENDS[a][1]]
        if b in RANK and RANK[b] > ceiling:
            problems.append("include upward: backend %s includes %s (above %s, which it serves)\n  %s"
                            % (a, b, BACKENDS[a][1], arrows))
        continue
    if a in RANK and b in RANK and RANK[b] > RANK[a]:
        problems.append("include upward: %s includes %s\n  %s" % (a, b, arrows))
for component in circles(node_edges):
    members = set(component)
    arrows = [why[(a, b)][0] for a in component for b in sorted(node_edges.get(a, ())) if b in members]
    problems.append("include circle between subsystems: %s\n  %s" % (", ".join(component), "\n  ".join(arrows)))
for component in circles(file_edges):
    members = set(component)
    arrows = [a + " -> " + b for a in component for b in sorted(file_edges.get(a, ())) if b in members]
    problems.append("include circle between files: %s\n  %s" % (", ".join(component), "\n  ".join(arrows)))

if problems:
    print("\n".join(problems))
    sys.exit(1)
print("layers: subsystems include downward (" + " < ".join(", ".join(p) for p in LAYERS)
      + "), backends only from " + BUILDS_BACKENDS + ", no include circle, libraries and Lua stack code"
      " only in their folders and files")
PY
