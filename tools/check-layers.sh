#!/usr/bin/env bash
# Checks the layering rules of the source tree and exits non-zero when one breaks.
#
# Every source file of include/, libkav/, renderer/, platform/ and plugins/
# (.h .hh .hpp .hxx .inl .ipp .c .cc .cpp .cxx .m .mm, in every folder below
# them, third_party/ and build/ ones too: the build compiles what it finds
# there), and every other file of those trees that one of them includes,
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
#  4. Every header from outside the tree is placed: the C and C++ standard
#     headers and the POSIX ones (by name: STANDARD, CXX_STANDARD, POSIX;
#     sys/epoll.h or any other Linux header is not POSIX) anywhere; Lua
#     anywhere (rule 5 says which files); Box2D only in libkav/Physics/;
#     SQLite only in libkav/Services/ and platform/; libsndfile only in
#     libkav/Audio/; GL and EGL only in renderer/gl/ and platform/; OpenAL only
#     in libkav/Audio/openal/ and platform/; every other library (SDL, Pango,
#     Cairo, fontconfig, GLib, GTK, WebKitGTK, libcurl, OpenSSL, libpng,
#     libjpeg, FFmpeg, X11, the Linux headers...) is a platform library: only
#     in platform/ and plugins/*/linux/. An include that names a file of our
#     own (Kav_*, Orvane*) must find it in the tree or among the headers the
#     build writes (an OUTPUT or configure_file of a .h in the CMake files).
#  5. Lua-stack code lives in its own files: only Kav_LuaLib* (a Lua library),
#     *Adapter (a class's Lua side), *ProxyVTable (display properties) and
#     Kav_Lua* (Lua-stack helpers) files, the folder libkav/Lua/ (the bridge),
#     the files whose job is the plugin interface (PLUGIN_API) and the files
#     that run Lua as their job (RUNS_LUA) include lua.h, lauxlib.h, lualib.h
#     or luaconf.h, or use the Lua API: its functions and macros (lua_x,
#     luaL_x, luaopen_x), its constants (LUA_X) and the bridge's Lua::
#     helpers, whichever header brought them. Its types (lua_State,
#     lua_CFunction, luaL_Reg...) may pass through any file as handles.
#     libkav/Core, renderer and renderer/gl have no Lua at all, whatever a
#     file's name: no Lua header, no header that brings one (OrvaneNative.h,
#     a generated header, a Lua bridge header), no use of the Lua API.
#     Every file PLUGIN_API and RUNS_LUA name must be in the tree.
# The files are read as the compiler reads them: continued lines joined,
# comments dropped (so `/* c */ #include "x.h"` is read and a commented-out
# include is not), `#include`, `#include_next` and `#import` alike, and an
# include through a macro resolved from a #define of a header name in the
# same file or failed as unreadable. Both branches of an #if are read. A
# quoted include is found beside its file first, then, like any other, by
# its base name, as the build's flat include path finds it; an include that
# names no file of the tree is a library's.
# Usage: tools/check-layers.sh [SOURCE_DIR]   (default: the tree holding this script)
set -euo pipefail

root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
exec python3 - "$root" <<'PY'
import bisect
import os
import re
import sys

root = sys.argv[1]
SOURCES = (".h", ".hh", ".hpp", ".hxx", ".inl", ".ipp", ".c", ".cc", ".cpp", ".cxx", ".m", ".mm")
TOPS = ("include", "libkav", "renderer", "platform", "plugins")
# Where the CMake files that may write headers live.
CMAKE_PLACES = ("CMakeLists.txt", "cmake", "modules", "tools") + TOPS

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

# The C standard headers (C11).
STANDARD = {
    "assert.h", "complex.h", "ctype.h", "errno.h", "fenv.h", "float.h", "inttypes.h", "iso646.h",
    "limits.h", "locale.h", "math.h", "setjmp.h", "signal.h", "stdalign.h", "stdarg.h", "stdatomic.h",
    "stdbool.h", "stddef.h", "stdint.h", "stdio.h", "stdlib.h", "stdnoreturn.h", "string.h", "tgmath.h",
    "threads.h", "time.h", "uchar.h", "wchar.h", "wctype.h",
}
# The C++ standard library's headers (C++17): the only headers without an
# extension taken as standard.
CXX_STANDARD = {
    "algorithm", "any", "array", "atomic", "bitset", "cassert", "ccomplex", "cctype", "cerrno", "cfenv",
    "cfloat", "charconv", "chrono", "cinttypes", "ciso646", "climits", "clocale", "cmath", "codecvt",
    "complex", "condition_variable", "csetjmp", "csignal", "cstdalign", "cstdarg", "cstdbool", "cstddef",
    "cstdint", "cstdio", "cstdlib", "cstring", "ctgmath", "ctime", "cuchar", "cwchar", "cwctype", "deque",
    "exception", "execution", "filesystem", "forward_list", "fstream", "functional", "future",
    "initializer_list", "iomanip", "ios", "iosfwd", "iostream", "istream", "iterator", "limits", "list",
    "locale", "map", "memory", "memory_resource", "mutex", "new", "numeric", "optional", "ostream", "queue",
    "random", "ratio", "regex", "scoped_allocator", "set", "shared_mutex", "sstream", "stack", "stdexcept",
    "streambuf", "string", "string_view", "strstream", "system_error", "thread", "tuple", "type_traits",
    "typeindex", "typeinfo", "unordered_map", "unordered_set", "utility", "valarray", "variant", "vector",
}
# The POSIX headers (POSIX.1-2017) beyond the C ones: the only sys/, net/,
# netinet/ and arpa/ headers taken as standard.
POSIX = {
    "aio.h", "arpa/inet.h", "cpio.h", "dirent.h", "dlfcn.h", "fcntl.h", "fmtmsg.h", "fnmatch.h", "ftw.h",
    "glob.h", "grp.h", "iconv.h", "langinfo.h", "libgen.h", "monetary.h", "mqueue.h", "ndbm.h", "net/if.h",
    "netdb.h", "netinet/in.h", "netinet/tcp.h", "nl_types.h", "poll.h", "pthread.h", "pwd.h", "regex.h",
    "sched.h", "search.h", "semaphore.h", "spawn.h", "strings.h", "stropts.h", "sys/ipc.h", "sys/mman.h",
    "sys/msg.h", "sys/resource.h", "sys/select.h", "sys/sem.h", "sys/shm.h", "sys/socket.h", "sys/stat.h",
    "sys/statvfs.h", "sys/time.h", "sys/times.h", "sys/types.h", "sys/uio.h", "sys/un.h", "sys/utsname.h",
    "sys/wait.h", "syslog.h", "tar.h", "termios.h", "trace.h", "ulimit.h", "unistd.h", "utime.h", "utmpx.h",
    "wordexp.h",
}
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
# The Lua API a file uses: functions and macros, constants, the bridge's helpers.
LUA_USE = re.compile(r"\b(?:lua|luaL)_[a-z]\w*|\bluaopen_\w+|\bLUA_[A-Z]\w*|\bLua::\w+")
LUA_STACK_NAME = re.compile(r"^(Kav_Lua.*|.*Adapter.*|.*ProxyVTable.*)\.\w+$")
LUA_STACK_HOMES = ("libkav/Lua/",)
# Subsystems without Lua: the name of a file does not make Lua-stack code of it.
LUA_FREE = ("libkav/Core", "renderer", "renderer/gl")
# The plugin interface: its public headers and the files that implement it.
PLUGIN_API = {
    "include/OrvaneDelegate.h",
    "include/OrvaneLuaLibrary.h",
    "include/OrvaneNative.h",
    "libkav/Kav_OrvaneNative.cpp",
    "libkav/Kav_OrvaneNativeBridge.cpp",
    "plugins/shared/OrvaneLuaLibrary.cpp",
}
# Running Lua is their job: the runtime, the host and the app and runtime delegates.
RUNS_LUA = {
    "libkav/Kav_Runtime.cpp",
    "platform/linux/host/Kav_LinuxHost.cpp",
    "platform/linux/host/Kav_LinuxAppDelegate.cpp",
    "platform/linux/host/Kav_LinuxRuntimeDelegate.cpp",
    "platform/linux/host/Kav_OrvaneAppDelegate.cpp",
}
# A file of our own by its name: it must be in the tree or generated.
OWN_NAME = re.compile(r"(Kav_|Orvane)\w*\.\w+$")
# What the CMake files write: file(... OUTPUT dir/x.h ...), OUTPUT dir/x.h of a
# custom command, configure_file(in dir/x.h).
CMAKE_WRITES = re.compile(r"(?:\bOUTPUT|\bconfigure_file\s*\(\s*\S+)\s+\"?\$\{[^}]+\}/(?:[^\s\"/)]+/)*(\w+\.h)\b")

# Comments, string and character literals, as the compiler's third phase sees them.
TOKENS = re.compile(r"""(?P<comment>//[^\n]*|/\*.*?(?:\*/|\Z))
    |(?P<raw>(?<![\w])(?:u8|u|U|L)?R"(?P<delim>[^()\\\s]{0,16})\(.*?\)(?P=delim)")
    |(?P<string>"(?:\\.|[^"\\\n])*"?)
    |(?P<char>'(?:\\.|[^'\\\n])*'?)""", re.S | re.X)
DIRECTIVE = re.compile(r"^\s*#\s*(include_next|include|import)\b\s*(.*?)\s*$")
DEFINE = re.compile(r"^\s*#\s*define\s+(\w+)\s+(.*?)\s*$")
HEADER_NAME = re.compile(r'^(<[^>\n]+>|"[^"\n]+")')


def tree_files():
    for top in TOPS:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                yield os.path.relpath(os.path.join(folder, name), root)


def generated_headers():
    """The headers the CMake files write, by base name."""
    found = set()
    for place in CMAKE_PLACES:
        path = os.path.join(root, place)
        if os.path.isfile(path):
            candidates = [path]
        else:
            candidates = [os.path.join(folder, name) for folder, _, names in os.walk(path) for name in names
                          if name == "CMakeLists.txt" or name.endswith(".cmake")]
        for candidate in candidates:
            with open(candidate, encoding="utf-8", errors="replace") as f:
                found.update(CMAKE_WRITES.findall(f.read()))
    return found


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
    if header in STANDARD or header in CXX_STANDARD or header in POSIX:
        return None
    for name, pattern, homes in LIBRARY_HOMES:
        if pattern.match(header):
            return name, homes
    return "a platform library", PLATFORM


def strip(text):
    """The text without comments (each one space, its line breaks kept) and
    without the text of raw strings; and the same without any string's text."""
    code, plain, last = [], [], 0
    for m in TOKENS.finditer(text):
        code.append(text[last:m.start()])
        plain.append(text[last:m.start()])
        last = m.end()
        token = m.group(0)
        if m.group("comment") or m.group("raw"):
            kept = (" " if m.group("comment") else 'R""') + "\n" * token.count("\n")
            code.append(kept)
            plain.append(kept)
        elif m.group("string"):
            code.append(token)
            plain.append('""')
        else:
            code.append(token)
            plain.append(token)
    code.append(text[last:])
    plain.append(text[last:])
    return "".join(code), "".join(plain)


def read_file(path, with_uses):
    """(number, text) of each line as the compiler reads it: continued lines
    joined (numbered by their first line), comments dropped; and, when asked
    for, the Lua API the code uses outside strings: (number, name) of each use."""
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        physical = f.read().replace("\r\n", "\n").split("\n")
    numbers, texts = [], []
    joined = None
    for number, text in enumerate(physical, 1):
        if joined is None:
            numbers.append(number)
            joined = ""
        if text.endswith("\\"):
            joined += text[:-1]
            continue
        texts.append(joined + text)
        joined = None
    if joined is not None:
        texts.append(joined)
    code, plain = strip("\n".join(texts))
    uses = []
    if with_uses and LUA_USE.search(plain):
        starts = [0] + [m.end() for m in re.finditer("\n", plain)]
        uses = [(numbers[bisect.bisect_right(starts, m.start()) - 1], m.group(0)) for m in LUA_USE.finditer(plain)]
    return list(zip(numbers, code.split("\n"))), uses


def header_of(argument, defines):
    """The header name an include's argument gives ("<x>" or '"x"'), or None."""
    for _ in range(8):
        m = HEADER_NAME.match(argument)
        if m:
            return m.group(1)
        name = re.match(r"^(\w+)\s*$", argument)
        if not name or name.group(1) not in defines:
            return None
        argument = defines[name.group(1)]
    return None


def resolve(f, header, quoted):
    """The tree files an include names."""
    if quoted:
        beside = os.path.normpath(os.path.join(os.path.dirname(f), header))
        if beside in tree:
            return [beside]
    return by_name.get(os.path.basename(header), [])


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
    if node(path) in LUA_FREE:
        return False
    return (bool(LUA_STACK_NAME.match(os.path.basename(path))) or within(path, LUA_STACK_HOMES)
            or path in RUNS_LUA or path in PLUGIN_API)


tree = set(tree_files())
by_name = {}
for f in sorted(tree):
    by_name.setdefault(os.path.basename(f), []).append(f)
generated = generated_headers()

problems = []
for named in sorted(PLUGIN_API | RUNS_LUA):
    if named not in tree:
        problems.append("named in tools/check-layers.sh but not in the tree (update PLUGIN_API or RUNS_LUA): %s"
                        % named)

# Each file read: its includes (line, text, header, tree files it names) and
# its uses of the Lua API (line, identifier).
includes, lua_uses = {}, {}
pending = sorted(f for f in tree if f.endswith(SOURCES))
while pending:
    f = pending.pop()
    if f in includes:
        continue
    found, defines = [], {}
    lines, uses = read_file(f, not is_lua_stack_file(f))
    for number, line in lines:
        if "#" not in line:
            continue
        d = DEFINE.match(line)
        if d:
            defines[d.group(1)] = d.group(2)
        m = DIRECTIVE.match(line)
        if not m:
            continue
        named = header_of(m.group(2), defines)
        if named is None:
            problems.append("an include the check cannot read (name the header, or #define the macro as a header"
                            " name in this file): %s:%d: %s" % (f, number, line.strip()))
            continue
        header = named[1:-1]
        targets = [t for t in resolve(f, header, named[0] == '"') if t != f]
        found.append((number, line.strip(), header, targets))
        pending.extend(targets)
    includes[f], lua_uses[f] = found, uses


def direct_lua(header, targets):
    return not targets and (LUA_HEADER.match(header) or os.path.basename(header) in generated)


# Which files bring a Lua header, themselves or through what they include.
brings_lua = {f for f, found in includes.items() if any(direct_lua(h, t) for _, _, h, t in found)}
grown = True
while grown:
    grown = False
    for f, found in includes.items():
        if f not in brings_lua and any(t in brings_lua for _, _, _, targets in found for t in targets):
            brings_lua.add(f)
            grown = True

file_edges, node_edges, why = {}, {}, {}
for f in sorted(includes):
    lua_free = node(f) in LUA_FREE
    for number, line, header, targets in includes[f]:
        where = "%s:%d: %s" % (f, number, line)
        if lua_free and (direct_lua(header, targets) or any(t in brings_lua for t in targets)):
            problems.append("Lua in a subsystem without Lua (%s): %s%s"
                            % (", ".join(LUA_FREE), where, "" if not targets else " (it brings lua.h)"))
        if not targets:
            if os.path.basename(header) in generated:
                continue
            if OWN_NAME.match(os.path.basename(header)):
                problems.append("include of a file that is neither in the tree nor written by the build: %s" % where)
                continue
            if LUA_HEADER.match(header) and not lua_free and not is_lua_stack_file(f):
                problems.append("Lua stack code in a class file (move it to a Kav_LuaLib*, *Adapter or *ProxyVTable"
                                " file): %s" % where)
            placed = library(header)
            if placed and placed[1] is not None and not within(f, placed[1]):
                hint = ""
                if placed[1] is PLATFORM:
                    hint = "; a C, C++ or POSIX header goes in STANDARD, CXX_STANDARD or POSIX"
                problems.append("library outside its folders (%s only in %s%s): %s"
                                % (placed[0], ", ".join(placed[1]), hint, where))
            continue
        for target in targets:
            file_edges.setdefault(f, set()).add(target)
            a, b = node(f), node(target)
            if a != b:
                node_edges.setdefault(a, set()).add(b)
                why.setdefault((a, b), []).append(f + " -> " + target)
    if lua_uses[f]:
        number, name = lua_uses[f][0]
        more = len(lua_uses[f]) - 1
        kind = ("Lua in a subsystem without Lua (%s)" % ", ".join(LUA_FREE) if lua_free else
                "Lua stack code in a class file (move it to a Kav_LuaLib*, *Adapter or *ProxyVTable file)")
        problems.append("%s: %s:%d: uses %s%s" % (kind, f, number, name, " (and %d more)" % more if more else ""))

for n in sorted({node(f) for f in includes}):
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
      " only in their folders and files, no Lua in " + ", ".join(LUA_FREE))
PY
