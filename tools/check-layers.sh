#!/usr/bin/env bash
# Checks the layering rules of the source tree and exits non-zero when one breaks.
#
# Every source file of include/, libkav/, renderer/, platform/, plugins/ and tools/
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
#   tools              the command-line tools built on the engine (kob)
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
#       plugins, tools           built on the platform and the plugin interface; the tools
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
#     A Lua-stack helper is known by what it takes, not by its name: a
#     function declared in a Lua-stack header with a lua_State* parameter
#     (LuaValueBridge::PushValue, OrvaneLuaReleaseUserdata, an inline wrapper)
#     is the Lua API too, called by its name, through its class or namespace,
#     or, for a capitalised method no class file declares, on an object.
#     LUA_HANDLE names the helpers a class file may call (they take the state
#     as a handle and leave its stack alone), LUA_CALLERS the class files that
#     call one today, until the call moves beside the class.
#  6. A library reaches through the tree's headers only its folders and the
#     layers above them: Box2D reaching Audio, Input or Services (peers of
#     Physics) or the OpenAL backend through a Physics header is a fault, the
#     runtime that wires Physics in may see it.
#  7. The CMake files give targets sources from the checked trees only (or
#     from the build tree: generated, or fetched and patched there); a source
#     whose place the check cannot tell (a variable it cannot follow) fails.
#     A header that configure_file writes from a template is read as that
#     header, in the template's folder.
# The files are read as the compiler reads them: continued lines joined,
# comments dropped (so `/* c */ #include "x.h"` is read and a commented-out
# include is not), `#include`, `#include_next` and `#import` alike, and an
# include through a macro resolved from a #define of a header name in the
# same file or failed as unreadable. Both branches of an #if are read. A
# quoted include is found beside its file first, then, like any other, by
# its base name, as the build's flat include path finds it; an include that
# names no file of the tree is a library's. The trees, the layers, the
# backends and the libraries' homes are in tools/layers.py, shared with
# tools/check-links.sh, which checks the built objects for what includes
# cannot show (a declaration written by hand).
# Usage: tools/check-layers.sh [SOURCE_DIR]   (default: the tree holding this script)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root="${1:-$(dirname "$here")}"
exec python3 - "$root" "$here" <<'PY'
import bisect
import os
import re
import sys

root = sys.argv[1]
sys.path.insert(0, sys.argv[2])
from layers import (BACKENDS, BUILDS_BACKENDS, COMPILED, CXX_STANDARD, LAYERS, PLATFORM, PLUGIN_API, POSIX, RANK,
                    SOURCES, STANDARD, TOPS, above_homes, library, node, within)
# Where the CMake files live: what they write and the sources they give.
CMAKE_PLACES = ("CMakeLists.txt", "cmake", "modules") + TOPS

LUA_HEADER = re.compile(r"(lua|lauxlib|lualib|luaconf)\.h$")
# The Lua API a file uses: functions and macros, constants, the bridge's helpers.
LUA_USE = re.compile(r"\b(?:lua|luaL)_[a-z]\w*|\bluaopen_\w+|\bLUA_[A-Z]\w*|\bLua::\w+")
LUA_STACK_NAME = re.compile(r"^(Kav_Lua.*|.*Adapter.*|.*ProxyVTable.*)\.\w+$")
LUA_STACK_HOMES = ("libkav/Lua/",)
# Subsystems without Lua: the name of a file does not make Lua-stack code of it.
LUA_FREE = ("libkav/Core", "renderer", "renderer/gl")
# Running Lua is their job: the runtime, the host and the app and runtime delegates.
RUNS_LUA = {
    "libkav/Kav_Runtime.cpp",
    "platform/linux/host/Kav_LinuxHost.cpp",
    "platform/linux/host/Kav_LinuxAppDelegate.cpp",
    "platform/linux/host/Kav_LinuxRuntimeDelegate.cpp",
    "platform/linux/host/Kav_OrvaneAppDelegate.cpp",
    "tools/orvane-lua-libraries.cpp",
}
# Helpers that take a lua_State* only as a handle, leaving its stack as they
# found it, so that a class file may call them: the log lines naming the
# calling Lua location, the refusal of a file name that warns naming the
# calling Lua function, and the runtime and context a state belongs to.
LUA_HANDLE = {"OrvaneLuaLog", "OrvaneLuaLogV", "OrvaneLuaLogPrefix", "OrvaneLuaLogPrefixV", "OrvaneLuaWarning",
              "OrvaneLuaError", "LuaDirectory::RefusesFileName", "LuaContext::GetRuntime", "LuaContext::HasRuntime",
              "LuaContext::GetContext"}
# Class files that call a Lua-stack helper today, each until its call moves
# beside the class (its *Adapter file): a new caller fails, and so does a
# name here that calls none.
LUA_CALLERS = {
    "libkav/Audio/openal/Kav_OpenALMixerBackend.cpp",  # LuaLibAL::Open: the al library, in OpenLibrary
    "libkav/Display/Textures/Kav_TextureResource.cpp",  # LuaUserdataProxy::New: the texture's proxy, in PushProxy
    "libkav/Physics/Kav_PhysicsContactListener.cpp",  # LuaLibDisplay::PushProxy: the event's object, in PushValue
}
# A file of our own by its name: it must be in the tree or generated.
OWN_NAME = re.compile(r"(Kav_|Orvane)\w*\.\w+$")
# What the CMake files write: file(... OUTPUT dir/x.h ...), OUTPUT dir/x.h of a
# custom command, configure_file(in dir/x.h).
CMAKE_WRITES = re.compile(r"(?:\bOUTPUT|\bconfigure_file\s*\(\s*\S+)\s+\"?\$\{[^}]+\}/(?:[^\s\"/)]+/)*(\w+\.h)\b")

# Reading the CMake files: comments, calls and their arguments, functions,
# configure_file, the paths that name the tree, the build tree and the
# CMake file's own folder, and the commands that take sources.
CMAKE_COMMENT = re.compile(r'("(?:\\.|[^"\\])*")|#[^\n]*')
CMAKE_CALL = re.compile(r"\b(\w+)\s*\(((?:[^()\"]|\"(?:\\.|[^\"\\])*\"|\([^()]*\))*)\)")
CMAKE_ARGUMENT = re.compile(r'"(?:\\.|[^"\\])*"|[^\s"]+')
CMAKE_FUNCTION = re.compile(r"\bfunction\s*\(\s*(\w+)([\s\S]*?)\bendfunction\b", re.I)
CMAKE_CONFIGURE = re.compile(r"\bconfigure_file\s*\(\s*\"?([^\s\")]+)\"?\s+\"?([^\s\")]+)", re.I)
CMAKE_HERE = ("CMAKE_CURRENT_SOURCE_DIR", "CMAKE_CURRENT_LIST_DIR")
CMAKE_TOP = ("CMAKE_SOURCE_DIR", "PROJECT_SOURCE_DIR", "Orvane_SOURCE_DIR")
CMAKE_BUILD = ("CMAKE_BINARY_DIR", "CMAKE_CURRENT_BINARY_DIR", "PROJECT_BINARY_DIR", "Orvane_BINARY_DIR",
               "ORVANE_THIRD_PARTY")
# Keywords (STATIC, PRIVATE, CONFIGURE_DEPENDS, PARENT_SCOPE...), never paths.
CMAKE_KEYWORD = re.compile(r"^[A-Z][A-Z0-9_]*$")
SOURCE_COMMANDS = ("add_library", "add_executable", "target_sources")
SOURCE_PATH = re.compile(r"\.(?:%s)$" % "|".join(e[1:] for e in COMPILED))
# Lua-stack helpers: declarations taking a lua_State*, the scopes around
# them, calls (qualified, on an object, or bare) and what a file declares.
DECLARATION = re.compile(r"(?:\b(\w+)\s*::\s*)?\b([A-Za-z_]\w*)\s*\(([^()]*)\)")
TAKES_LUA = re.compile(r"\blua_State\s*\*")
SCOPE_HEAD = re.compile(r"\b(class|struct|union|namespace|enum)\b(?:\s+(?:class\s+)?(\w+))?|\bextern\s*\"\"")
CALL = re.compile(r"(?:\b(\w+)\s*::\s*|(\.|->)\s*)?\b([A-Za-z_]\w*)\s*\(")
DECLARES = re.compile(r"(?:\b(\w+)[\s*&]+|(?<!-)>\s*|~)(?:\w+\s*::\s*)*([A-Za-z_]\w*)\s*\(")
NOT_TYPES = {"return", "else", "new", "delete", "throw", "case", "do", "goto", "typedef", "sizeof", "co_return"}
NOT_CALLS = {"if", "while", "for", "switch", "return", "sizeof", "defined", "static_cast", "reinterpret_cast",
             "const_cast", "dynamic_cast", "decltype", "alignof", "noexcept"}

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


def cmake_files():
    """(path, text) of each CMake file the check reads, comments dropped."""
    for place in CMAKE_PLACES:
        path = os.path.join(root, place)
        if os.path.isfile(path):
            candidates = [path]
        else:
            candidates = sorted(os.path.join(folder, name) for folder, _, names in os.walk(path) for name in names
                                if name == "CMakeLists.txt" or name.endswith(".cmake"))
        for candidate in candidates:
            with open(candidate, encoding="utf-8", errors="replace") as f:
                text = f.read()
            yield os.path.relpath(candidate, root), CMAKE_COMMENT.sub(lambda m: m.group(1) or "", text)


def generated_headers():
    """The headers the CMake files write, by base name."""
    found = set()
    for _, text in cmake:
        found.update(CMAKE_WRITES.findall(text))
    return found


def cmake_place(path, token, variables, seen=()):
    """Where a path of a CMake file lies: ("tree", path from the root),
    ("build", None) for the build tree, or ("unknown", variable)."""
    folder = os.path.dirname(path)
    m = re.match(r"\$\{(\w+)\}(.*)$", token)
    if not m:
        if token.startswith("$<"):
            return "build", None
        return "tree", os.path.normpath(os.path.join(folder, token))
    name, rest = m.groups()
    if name in CMAKE_HERE:
        return "tree", os.path.normpath(folder + rest)
    if name in CMAKE_TOP:
        return "tree", os.path.normpath("." + rest)
    if name in CMAKE_BUILD:
        return "build", None
    if name in seen or name not in variables:
        return "unknown", name
    places = [cmake_place(path_of, value + rest, variables, seen + (name,)) for path_of, value in variables[name]]
    if not places:
        return "nothing", None
    unknown = [p for p in places if p[0] == "unknown"]
    if unknown:
        return unknown[0]
    outside = [p for p in places if p[0] == "tree" and not in_checked_tree(p[1])]
    return outside[0] if outside else places[0]


def in_checked_tree(path):
    return path.split("/")[0] in TOPS


def cmake_sources():
    """Problems with the sources the CMake files give targets: each path in a
    command that takes sources, followed through the variables it names."""
    variables, calls, takers = {}, [], set(SOURCE_COMMANDS)
    for path, text in cmake:
        for m in CMAKE_CALL.finditer(text):
            command, arguments = m.group(1).lower(), CMAKE_ARGUMENT.findall(m.group(2))
            arguments = [a[1:-1] if a.startswith('"') else a for a in arguments]
            number = text.count("\n", 0, m.start()) + 1
            calls.append((path, number, command, arguments))
            if command == "list" and (len(arguments) < 2 or arguments[0] not in ("APPEND", "PREPEND", "INSERT")):
                continue
            if command in ("set", "list") and arguments:
                name = arguments[1] if command == "list" else arguments[0]
                values = arguments[2:] if command == "list" else arguments[1:]
                variables.setdefault(name, []).extend(
                    (path, v) for v in values if v and not CMAKE_KEYWORD.match(v) and v != "${%s}" % name)
            elif command == "file" and arguments and arguments[0] in ("GLOB", "GLOB_RECURSE") and len(arguments) > 1:
                variables.setdefault(arguments[1], []).extend(
                    (path, v) for v in arguments[2:] if v and not CMAKE_KEYWORD.match(v))
            elif command == "orvane_patched_sources" and len(arguments) > 2:
                variables.setdefault(arguments[2], []).append((path, "${CMAKE_BINARY_DIR}/" + arguments[0]))
        # A function that hands its arguments to a command taking sources takes sources.
        for m in CMAKE_FUNCTION.finditer(text):
            if re.search(r"\b(?:%s)\s*\([^)]*\$\{ARGN\}" % "|".join(SOURCE_COMMANDS), m.group(2), re.I):
                takers.add(m.group(1).lower())
    found = []
    for path, number, command, arguments in calls:
        if command not in takers or (command == "add_library" and "ALIAS" in arguments):
            continue
        for argument in arguments[1:]:
            if not argument or CMAKE_KEYWORD.match(argument) or argument in ("${ARGN}", "${ARGV}"):
                continue
            if not argument.startswith("${") and not SOURCE_PATH.search(argument):
                continue
            where, place = cmake_place(path, argument, variables)
            if where == "unknown":
                found.append("a source the check cannot place (it cannot follow ${%s}): %s:%d: %s"
                             % (place, path, number, argument))
            elif where == "tree" and not in_checked_tree(place):
                found.append("a source outside the checked trees (%s): %s:%d: %s%s"
                             % (", ".join(TOPS), path, number, argument, "" if place == argument else " (%s)" % place))
    return found


def configured_headers():
    """The headers configure_file writes from a template of the tree, each
    placed in its template's folder: {header: template}."""
    found = {}
    for path, text in cmake:
        for m in CMAKE_CONFIGURE.finditer(text):
            template, output = m.group(1), m.group(2)
            if not os.path.basename(output).endswith(SOURCES):
                continue
            where, place = cmake_place(path, template, {})
            if where == "tree" and os.path.isfile(os.path.join(root, place)):
                found[os.path.join(os.path.dirname(place), os.path.basename(output))] = place
    return found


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


def read_file(path):
    """(number, text) of each line as the compiler reads it: continued lines
    joined (numbered by their first line), comments dropped; the same code
    without any string's text; and the line number of an offset in it. A
    header configure_file writes is read from its template."""
    with open(os.path.join(root, templates.get(path, path)), encoding="utf-8", errors="replace") as f:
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
    starts = [0] + [m.end() for m in re.finditer("\n", plain)]

    def line_at(offset):
        return numbers[bisect.bisect_right(starts, offset) - 1]

    return list(zip(numbers, code.split("\n"))), plain, line_at


def scopes(plain):
    """The braces of a file: (start, end, kind, name) of each block, kind
    "class" (class, struct, union: its name), "namespace" (extern "C" too) or
    "block" (a body, an enum, an initializer)."""
    found, open_at, last = [], [], 0
    for m in re.finditer(r"[{};]", plain):
        if m.group(0) == "{":
            head = plain[last:m.start()]
            kind, name = "block", None
            h = None
            for h in SCOPE_HEAD.finditer(head):
                pass
            if h and not re.search(r"[()=]", head[h.end():]):
                word = h.group(1)
                if word in ("class", "struct", "union"):
                    kind, name = "class", h.group(2)
                elif word != "enum":
                    kind = "namespace"
            open_at.append((m.start(), kind, name))
        elif m.group(0) == "}" and open_at:
            start, kind, name = open_at.pop()
            found.append((start, m.end(), kind, name))
        last = m.end()
    return found


def scope_at(blocks, offset):
    """The innermost block holding an offset: (kind, name), or the file's own scope."""
    inner = ("namespace", None)
    best = -1
    for start, end, kind, name in blocks:
        if start < offset < end and start > best:
            inner, best = (kind, name), start
    return inner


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


def shown(f):
    """A file as a message names it: a written header with its template."""
    return "%s (written from %s)" % (f, templates[f]) if f in templates else f


cmake = list(cmake_files())
templates = configured_headers()
tree = set(tree_files()) | set(templates)
by_name = {}
for f in sorted(tree):
    by_name.setdefault(os.path.basename(f), []).append(f)
generated = generated_headers() - {os.path.basename(h) for h in templates}

problems = []
for named in sorted(PLUGIN_API | RUNS_LUA):
    if named not in tree:
        problems.append("named in tools/check-layers.sh or tools/layers.py but not in the tree (update RUNS_LUA or"
                        " PLUGIN_API): %s" % named)
problems.extend(cmake_sources())

# Each file read: its includes (line, text, header, tree files it names) and
# its code without strings, for what it uses.
includes, texts = {}, {}
pending = sorted(f for f in tree if f.endswith(SOURCES))
while pending:
    f = pending.pop()
    if f in includes:
        continue
    found, defines = [], {}
    lines, plain, line_at = read_file(f)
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
                            " name in this file): %s:%d: %s" % (shown(f), number, line.strip()))
            continue
        header = named[1:-1]
        targets = [t for t in resolve(f, header, named[0] == '"') if t != f]
        found.append((number, line.strip(), header, targets))
        pending.extend(targets)
    includes[f], texts[f] = found, (plain, line_at)

# The Lua-stack helpers: what Lua-stack headers declare taking a lua_State*,
# free (by name) or in a class (by class and name), unless an overload takes none.
classes, declared = set(), set()
for f in sorted(includes):
    plain = texts[f][0]
    classes.update(name for _, _, kind, name in scopes(plain) if kind == "class")
    if not is_lua_stack_file(f):
        declared.update(m.group(2) for m in DECLARES.finditer(plain) if m.group(1) not in NOT_TYPES)
takes = {}
for f in sorted(includes):
    if not is_lua_stack_file(f) or f.endswith(COMPILED):
        continue
    plain = texts[f][0]
    blocks = scopes(plain)
    for m in DECLARATION.finditer(plain):
        qualifier, name, parameters = m.groups()
        kind, owner = scope_at(blocks, m.start())
        if name in NOT_CALLS or kind == "block" or name == owner:
            continue
        owner = owner if kind == "class" else qualifier if qualifier in classes else None
        key = owner + "::" + name if owner else name
        takes[key] = takes.get(key, True) and bool(TAKES_LUA.search(parameters))
helpers = {key for key, all_take in takes.items() if all_take and not LUA_USE.match(key)}
free_helpers = {key for key in helpers if "::" not in key}
method_names = {key.split("::")[1] for key in helpers if "::" in key}
for name in sorted(LUA_HANDLE - helpers):
    problems.append("named in LUA_HANDLE in tools/check-layers.sh but no Lua-stack header declares it taking a"
                    " lua_State*: %s" % name)


def lua_uses_of(f):
    """(line, name) of each use of the Lua API and its helpers in a file that is no Lua-stack code."""
    plain, line_at = texts[f]
    uses = [(line_at(m.start()), m.group(0)) for m in LUA_USE.finditer(plain)]
    for m in CALL.finditer(plain):
        qualifier, arrow, name = m.groups()
        shown_name = (qualifier + "::" if qualifier else "") + name
        if name in NOT_CALLS or name in classes or LUA_USE.match(name) or {name, shown_name} & LUA_HANDLE:
            continue
        if qualifier:
            helper = shown_name in helpers or (name in free_helpers and qualifier not in classes)
        elif arrow:
            helper = name[:1].isupper() and name in method_names and name not in declared
        else:
            helper = name in free_helpers and name not in declared
        if helper:
            uses.append((line_at(m.start()), (arrow or "") + shown_name))
    return sorted(uses)


lua_uses = {f: [] if is_lua_stack_file(f) else lua_uses_of(f) for f in includes}
for f in sorted(LUA_CALLERS):
    if not lua_uses.get(f) or any(LUA_USE.match(name) for _, name in lua_uses[f]):
        problems.append("named in LUA_CALLERS in tools/check-layers.sh but calls no Lua-stack helper (or uses the"
                        " Lua API itself): %s" % f)
    lua_uses[f] = []

# The libraries each file reaches, itself or through what it includes:
# {file: {library: (its folders, the include that brings it, the file it names or None)}}.
reach = {}
for f, found in includes.items():
    for number, line, header, targets in found:
        placed = None if targets or os.path.basename(header) in generated else library(header)
        if placed and placed[1] is not None:
            reach.setdefault(f, {}).setdefault(placed[0], (placed[1], (number, line), None))
grown = True
while grown:
    grown = False
    for f, found in includes.items():
        for number, line, _, targets in found:
            for target in targets:
                for name, (homes, _, _) in reach.get(target, {}).items():
                    if name not in reach.setdefault(f, {}):
                        reach[f][name] = (homes, (number, line), target)
                        grown = True
for f in sorted(reach):
    for name, (homes, (number, line), through) in sorted(reach[f].items()):
        if through and not within(f, homes) and not above_homes(f, homes):
            problems.append("library outside its folders (%s only in %s and the layers above them), through %s:"
                            " %s:%d: %s" % (name, ", ".join(homes), through, shown(f), number, line))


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
        where = "%s:%d: %s" % (shown(f), number, line)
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
                    hint = "; a C, C++ or POSIX header goes in STANDARD, CXX_STANDARD or POSIX (tools/layers.py)"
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
        problems.append("%s: %s:%d: uses %s%s"
                        % (kind, shown(f), number, name, " (and %d more)" % more if more else ""))

for n in sorted({node(f) for f in includes}):
    if n not in RANK and n not in BACKENDS:
        problems.append("subsystem outside the layers: %s; place it in LAYERS in tools/layers.py" % n)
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
