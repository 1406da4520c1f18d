"""What the layer checks share: the checked trees, the subsystems in their
order, the backends, the standard headers and where each library may be used,
by its headers (tools/check-layers.sh) and by its symbols in the built objects
(tools/check-links.sh). A new folder, backend or library is placed here once
for both."""
import os
import re

SOURCES = (".h", ".hh", ".hpp", ".hxx", ".inl", ".ipp", ".c", ".cc", ".cpp", ".cxx", ".m", ".mm")
COMPILED = (".c", ".cc", ".cpp", ".cxx", ".m", ".mm")

TOPS = ("include", "libkav", "renderer", "platform", "plugins", "tools")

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
    ("plugins", "tools"),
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
# The plugin interface: its public headers and the files that implement them
# (Lua-stack code by its job; for the link check, what they define is the
# interface's, declared in include/).
PLUGIN_API = {
    "include/OrvaneDelegate.h",
    "include/OrvaneLuaLibrary.h",
    "include/OrvaneNative.h",
    "libkav/Kav_OrvaneNative.cpp",
    "libkav/Kav_OrvaneNativeBridge.cpp",
    "plugins/shared/OrvaneLuaLibrary.cpp",
}

# The libraries with a home of their own, by their headers, first match wins;
# a library not listed is a platform library.
LIBRARIES = (
    ("Lua", r"(lua|lauxlib|lualib|luaconf)\.h$", None),
    ("Box2D", r"box2d/", ("libkav/Physics/",)),
    ("SQLite", r"sqlite3\.h$", ("libkav/Services/", "platform/")),
    ("libsndfile", r"sndfile\.h$", ("libkav/Audio/",)),
    ("GL", r"(GLES2|GLES3|GL|EGL|KHR)/", ("renderer/gl/", "platform/")),
    ("OpenAL", r"AL/", ("libkav/Audio/openal/", "platform/")),
)
LIBRARY_HOMES = [(name, re.compile(pattern), homes) for name, pattern, homes in LIBRARIES]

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



def home_rank(home):
    """The rank of a library's folder: a backend ranks as its front-end, a
    folder holding several subsystems as the lowest of them."""
    n = node(home.replace("*", "any") + "file")
    if n in BACKENDS:
        return RANK[BACKENDS[n][1]]
    if n in RANK:
        return RANK[n]
    under = [RANK[m] for m in RANK if m.startswith(home)]
    return min(under) if under else None


def above_homes(f, homes):
    """Whether a file's subsystem sits above a library's folders, so that it
    may see the library through their headers."""
    ranks = [r for r in (home_rank(h) for h in homes) if r is not None]
    return node(f) in RANK and bool(ranks) and RANK[node(f)] > min(ranks)



# The libraries by their symbols in an object, first match wins (C names as
# they are, C++ names demangled); a symbol is a library's only when no object
# of the checked trees defines it. GL's calls are the GL replay's alone.
SYMBOLS = (
    ("Box2D", r"(?:^|[^\w])b2[A-Z]\w*", ("libkav/Physics/",)),
    ("SQLite", r"^sqlite3_", ("libkav/Services/", "platform/")),
    ("libsndfile", r"^sf_", ("libkav/Audio/",)),
    ("GL", r"^gl[A-Z]", ("renderer/gl/",)),
    ("EGL", r"^egl[A-Z]", ("renderer/gl/", "platform/")),
    ("OpenAL", r"^alc?[A-Z]", ("libkav/Audio/openal/", "platform/")),
    ("SDL", r"^SDL_", PLATFORM),
    ("Pango", r"^pango_", PLATFORM),
    ("Cairo", r"^cairo_", PLATFORM),
    ("fontconfig", r"^Fc[A-Z]", PLATFORM),
    ("GLib, GTK or WebKitGTK", r"^(?:g|gtk|gdk|webkit|jsc|soup)_", PLATFORM),
    ("libcurl", r"^curl_", PLATFORM),
    ("OpenSSL", r"^(?:EVP|HMAC|OPENSSL|ERR|CRYPTO|SHA\d*|MD[45])_", PLATFORM),
    ("libpng", r"^png_", PLATFORM),
    ("libjpeg", r"^(?:jpeg|tj)[A-Z_]", PLATFORM),
    ("FFmpeg", r"^(?:av|avcodec|avformat|avio|avutil|sws|swr)_", PLATFORM),
    ("X11", r"^X[A-Z]\w", PLATFORM),
)
SYMBOL_HOMES = [(name, re.compile(pattern), homes) for name, pattern, homes in SYMBOLS]


def symbol_library(name):
    """The name and homes of the library a symbol (demangled) comes from, or None."""
    for library_name, pattern, homes in SYMBOL_HOMES:
        if pattern.search(name):
            return library_name, homes
    return None
