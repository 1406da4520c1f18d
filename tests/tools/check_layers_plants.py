#!/usr/bin/env python3
"""The layer check catches what it is there to catch: each fault below is
planted in a scratch copy of the tree, and the check must fail on it with the
fault's message; each allowed include planted the same way must leave it
passing, as must the unchanged copy.

    check_layers_plants.py SOURCE_DIR
"""
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile


class NewFile(str):
    """A file the plant makes in a folder that exists: its name is the point."""


# (what is planted, {file: lines added}, what the check says; None: it passes).
# A plant goes into an existing file, into a NewFile, or into a new file in a
# new folder (the new folder is then the point). Most faults come with an
# allowed twin: the same kind of include where it is allowed.
PLANTS = (
    ("the renderer includes the display", {"renderer/Kav_Renderer.h": '#include "Kav_DisplayObject.h"'},
     "include upward: renderer includes libkav/Display"),
    ("libkav includes a platform header", {"libkav/Core/Kav_Log.cpp": '#include "Kav_LinuxPlatform.h"'},
     "include upward: libkav/Core includes platform/linux"),
    ("a folder of libkav includes its root", {"libkav/Display/Kav_Display.cpp": '#include "Kav_Runtime.h"'},
     "include upward: libkav/Display includes libkav\n"),
    ("an upward include in angle brackets", {"libkav/Core/Kav_Log.cpp": "#include <Kav_Runtime.h>"},
     "include upward: libkav/Core includes libkav\n"),
    ("the platform includes a plugin", {"platform/linux/host/Kav_LinuxHost.cpp": '#include "Kav_LuaLibNetwork.h"'},
     "include upward: platform/linux includes plugins"),
    ("the mixer includes its OpenAL output", {"libkav/Audio/Kav_Mixer.cpp": '#include "Kav_OpenALMixerOutput.h"'},
     "include into a backend: libkav/Audio includes libkav/Audio/openal"),
    ("the display includes the GL replay", {"libkav/Display/Kav_Display.cpp": '#include "Kav_GLCommandBuffer.h"'},
     "include into a backend: libkav/Display includes renderer/gl"),
    ("the GL replay includes the runtime", {"renderer/gl/Kav_GLRenderer.cpp": '#include "Kav_Runtime.h"'},
     "include upward: backend renderer/gl includes libkav"),
    ("a circle between peers", {"libkav/Input/Kav_HitEvent.cpp": '#include "Kav_PhysicsWorld.h"',
                                "libkav/Physics/Kav_PhysicsWorld.cpp": '#include "Kav_HitEvent.h"'},
     "include circle between subsystems: libkav/Input, libkav/Physics"),
    ("a circle between files", {"libkav/Core/Kav_Allocator.h": '#include "Kav_String.h"'},
     "include circle between files: libkav/Core/Kav_Allocator.h, libkav/Core/Kav_String.h"),
    ("Pango in libkav", {"libkav/Display/Kav_Display.cpp": "#include <pango/pango.h>"},
     "library outside its folders (a platform library"),
    ("libcurl in libkav", {"libkav/Services/Kav_LuaLibCrypto.cpp": "#include <curl/curl.h>"},
     "library outside its folders (a platform library"),
    ("an unlisted library, quoted", {"libkav/Display/Kav_Display.cpp": '#include "harfbuzz/hb.h"'},
     "library outside its folders (a platform library"),
    ("SDL in a plugin's shared code", {"plugins/shared/OrvaneLuaLibrary.cpp": "#include <SDL.h>"},
     "library outside its folders (a platform library"),
    ("GL outside the GL backend", {"renderer/Kav_Renderer.cpp": "#include <GLES2/gl2.h>"},
     "library outside its folders (GL"),
    ("OpenAL in the audio front-end", {"libkav/Audio/Kav_Mixer.cpp": "#include <AL/al.h>"},
     "library outside its folders (OpenAL"),
    ("Box2D outside physics", {"libkav/Display/Kav_Display.cpp": "#include <box2d/box2d.h>"},
     "library outside its folders (Box2D"),
    ("lua.h in a class file", {"libkav/Display/Objects/Kav_GroupObject.cpp": '#include "lua.h"'},
     "Lua stack code in a class file"),
    ("lauxlib.h in a platform class file", {"platform/linux/host/Kav_LinuxTimer.cpp": "#include <lauxlib.h>"},
     "Lua stack code in a class file"),
    ("a new libkav folder", {"libkav/Extra/Kav_Extra.h": '#include "Kav_Log.h"'},
     "subsystem outside the layers: libkav/Extra"),
    ("a new platform", {"platform/other/Kav_OtherPlatform.h": '#include "Kav_Log.h"'},
     "subsystem outside the layers: platform/other"),
    ("libcurl in a plugin's Linux code", {"plugins/network/linux/Kav_NetworkConnection.cpp": "#include <curl/curl.h>"},
     None),
    ("OpenAL in the platform", {"platform/linux/media/Kav_LinuxMixerSound.cpp": "#include <AL/al.h>"}, None),
    ("the platform builds a backend", {"platform/linux/host/Kav_LinuxPlatform.cpp": '#include "Kav_GLCommandBuffer.h"'},
     None),
    # What a file uses, not only what it includes.
    ("a class file calls the Lua API through a header that brings lua.h",
     {"libkav/Display/Objects/Kav_GroupObject.cpp":
      '#include "Kav_LuaContext.h"\nstatic void PushNothing(lua_State* L) { lua_pushnil(L); }'},
     "Lua stack code in a class file"),
    ("the same calls in the class's adapter",
     {"libkav/Display/Objects/Kav_DisplayObjectAdapter.cpp":
      '#include "Kav_LuaContext.h"\nstatic void PushNothing(lua_State* L) { lua_pushnil(L); }'}, None),
    ("a platform class file calls the bridge's helpers",
     {"platform/linux/host/Kav_LinuxTimer.cpp": "static void Call(lua_State* L) { Kav::Lua::DoCall(L, 0, 0); }"},
     "Lua stack code in a class file"),
    ("a class file passes lua_State on", {"platform/linux/host/Kav_LinuxTimer.cpp": "struct lua_State;\n"
                                          "static lua_State* Same(lua_State* L) { return L; }"}, None),
    ("a new header of the plugin interface, not named", {NewFile("include/OrvaneExtra.h"): '#include "lua.h"'},
     "Lua stack code in a class file"),
    ("a named header of the plugin interface", {"include/OrvaneDelegate.h": '#include "lauxlib.h"'}, None),
    # Subsystems without Lua.
    ("OrvaneNative.h (which brings lua.h) in Core", {"libkav/Core/Kav_Log.cpp": '#include "OrvaneNative.h"'},
     "Lua in a subsystem without Lua"),
    ("OrvaneNative.h in a display class file",
     {"libkav/Display/Textures/Kav_TextureResource.cpp": '#include "OrvaneNative.h"'}, None),
    ("an *Adapter file with lua.h in the GL replay",
     {NewFile("renderer/gl/Kav_GLStateAdapter.cpp"): '#include "lua.h"'}, "Lua in a subsystem without Lua"),
    ("an *Adapter file with lua.h in the display", {"libkav/Display/Kav_DisplayAdapter.cpp": '#include "lua.h"'},
     None),
    # Only what the build writes is generated.
    ("a Kav_ header that does not exist", {"libkav/Core/Kav_Log.cpp": '#include "Kav_NoSuchHeader.h"'},
     "include of a file that is neither in the tree nor written by the build"),
    ("a header the build writes", {"libkav/Lua/Kav_LuaContext.cpp": '#include "Kav_ThirdPartyLua.h"'}, None),
    # Every folder the build compiles is read.
    ("a third_party folder inside libkav", {"libkav/Display/third_party/Kav_Vendored.cpp": '#include "Kav_Runtime.h"'},
     "include upward: libkav/Display includes libkav\n"),
    ("an allowed include in that folder", {"libkav/Display/third_party/Kav_Vendored.cpp": '#include "Kav_Log.h"'},
     None),
    ("a build folder inside the platform", {"platform/linux/build/Kav_Generated.cpp": '#include "Kav_LuaLibNetwork.h"'},
     "include upward: platform/linux includes plugins"),
    ("an allowed include in that folder", {"platform/linux/build/Kav_Generated.cpp": '#include "Kav_Log.h"'}, None),
    ("an .inl file includes upward", {NewFile("libkav/Core/Kav_Array.inl"): '#include "Kav_Runtime.h"'},
     "include upward: libkav/Core includes libkav\n"),
    ("an .inl file includes downward", {NewFile("libkav/Core/Kav_Array.inl"): '#include "Kav_Log.h"'}, None),
    # Standard headers by name.
    ("a Linux sys/ header in Core", {"libkav/Core/Kav_Log.cpp": "#include <sys/epoll.h>"},
     "library outside its folders (a platform library"),
    ("a POSIX sys/ header in Core", {"libkav/Core/Kav_Log.cpp": "#include <sys/stat.h>"}, None),
    ("a library header without an extension", {"libkav/Display/Kav_Display.cpp": "#include <QtCore>"},
     "library outside its folders (a platform library"),
    ("a C++ library header", {"libkav/Display/Kav_Display.cpp": "#include <string_view>"}, None),
    # Includes as the compiler reads them.
    ("an include through a macro the file does not define", {"libkav/Core/Kav_Log.cpp": "#include KAV_HEADER"},
     "an include the check cannot read"),
    ("an upward include through a macro",
     {"libkav/Core/Kav_Log.cpp": '#define KAV_HEADER "Kav_Runtime.h"\n#include KAV_HEADER'},
     "include upward: libkav/Core includes libkav\n"),
    ("a downward include through a macro",
     {"libkav/Core/Kav_Log.cpp": '#define KAV_HEADER "Kav_String.h"\n#include KAV_HEADER'}, None),
    ("an upward #include_next", {"libkav/Core/Kav_Log.cpp": '#include_next "Kav_Runtime.h"'},
     "include upward: libkav/Core includes libkav\n"),
    ("a standard #include_next", {"libkav/Core/Kav_Log.cpp": "#include_next <stdio.h>"}, None),
    ("a comment before an upward include", {"libkav/Core/Kav_Log.cpp": '/* why */ #include "Kav_Runtime.h"'},
     "include upward: libkav/Core includes libkav\n"),
    ("an upward include over two lines", {"libkav/Core/Kav_Log.cpp": '#include \\\n"Kav_Runtime.h"'},
     "include upward: libkav/Core includes libkav\n"),
    ("an upward include in a comment", {"libkav/Core/Kav_Log.cpp": '/*\n#include "Kav_Runtime.h"\n*/'}, None),
)


def copy_tree(source, scratch):
    """The tree's files as git sees them, tracked or new (and not ignored): the
    checked trees, the check, and the CMake files that say what the build writes."""
    listed = subprocess.run(["git", "-C", source, "ls-files", "--cached", "--others", "--exclude-standard", "--",
                             "include", "libkav", "renderer", "platform", "plugins", "modules", "cmake", "tools",
                             "CMakeLists.txt"],
                            check=True, stdout=subprocess.PIPE, text=True).stdout.splitlines()
    for path in listed:
        if not os.path.isfile(os.path.join(source, path)):
            continue
        os.makedirs(os.path.join(scratch, os.path.dirname(path)), exist_ok=True)
        shutil.copy(os.path.join(source, path), os.path.join(scratch, path))


def check(scratch):
    run = subprocess.run(["bash", os.path.join(scratch, "tools", "check-layers.sh"), scratch],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return run.returncode, run.stdout


def plant(scratch, lines):
    """Adds the lines; returns what puts the copy back, or None when a file to
    plant in is missing (or a NewFile is already there)."""
    kept = {}
    for path in lines:
        target = os.path.join(scratch, path)
        if os.path.exists(target):
            if isinstance(path, NewFile):
                return None
            with open(target) as f:
                kept[target] = f.read()
        elif os.path.isdir(os.path.dirname(target)) and not isinstance(path, NewFile):
            return None
        else:
            kept[target] = None
    for path, line in lines.items():
        target = os.path.join(scratch, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "a") as f:
            f.write("\n" + line + "\n")
    return kept


def restore(kept, scratch):
    for target, text in kept.items():
        if text is None:
            os.remove(target)
            folder = os.path.dirname(target)
            while folder != scratch and not os.listdir(folder):
                os.rmdir(folder)
                folder = os.path.dirname(folder)
            continue
        with open(target, "w") as f:
            f.write(text)


def run_plants(source, numbered):
    """Plants each in turn in a scratch copy of its own: (number, line to print, whether it failed) each."""
    results = []
    with tempfile.TemporaryDirectory() as scratch:
        copy_tree(source, scratch)
        for number, (what, lines, message) in numbered:
            kept = plant(scratch, lines)
            if kept is None:
                results.append((number, "FAILED: %s: a file to plant in is missing from the tree, or a new one is"
                                " there: %s" % (what, ", ".join(lines)), True))
                continue
            try:
                status, output = check(scratch)
            finally:
                restore(kept, scratch)
            if message is None:
                caught = status == 0
            else:
                caught = status != 0 and message in output + "\n"
            if caught:
                results.append((number, ("caught: " if message else "allowed: ") + what, False))
                continue
            results.append((number, "FAILED: %s (%s) is %s; the check said:\n%s"
                            % (what, ", ".join(lines), "not caught" if message else "refused", output), True))
    return results


def main():
    source = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as scratch:
        copy_tree(source, scratch)
        status, output = check(scratch)
    if status != 0:
        print("FAILED: the check fails on the tree itself:\n" + output)
        return 1
    # A few copies side by side: each check reads the whole tree.
    workers = 4
    numbered = list(enumerate(PLANTS))
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        shares = pool.map(lambda i: run_plants(source, numbered[i::workers]), range(workers))
        results = sorted(result for share in shares for result in share)
    failures = sum(1 for _, _, failed in results if failed)
    print("\n".join(line for _, line, _ in results))
    print("%d passed, %d failed" % (len(PLANTS) - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
