#!/usr/bin/env python3
"""The layer check catches what it is there to catch: each fault below is
planted in a scratch copy of the tree, and the check must fail on it with the
fault's message; each allowed include planted the same way must leave it
passing, as must the unchanged copy.

    check_layers_plants.py SOURCE_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile

# (what is planted, {file: line added}, what the check says; None: it passes).
# A plant goes into an existing file, or into a new one in a new folder (the
# new folder is then the point).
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
)


def copy_tree(source, scratch):
    """The tree's files as git sees them, tracked or new (and not ignored)."""
    listed = subprocess.run(["git", "-C", source, "ls-files", "--cached", "--others", "--exclude-standard", "--",
                             "include", "libkav", "renderer", "platform", "plugins", "tools/check-layers.sh"],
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
    """Adds the lines; returns what puts the copy back, or None when a file to plant in is missing."""
    kept = {}
    for path in lines:
        target = os.path.join(scratch, path)
        if os.path.exists(target):
            with open(target) as f:
                kept[target] = f.read()
        elif os.path.isdir(os.path.dirname(target)):
            return None
        else:
            kept[target] = None
    for path, line in lines.items():
        target = os.path.join(scratch, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "a") as f:
            f.write("\n" + line + "\n")
    return kept


def restore(kept):
    for target, text in kept.items():
        if text is None:
            os.remove(target)
            os.removedirs(os.path.dirname(target))
            continue
        with open(target, "w") as f:
            f.write(text)


def main():
    source = os.path.abspath(sys.argv[1])
    failures = 0
    with tempfile.TemporaryDirectory() as scratch:
        copy_tree(source, scratch)
        status, output = check(scratch)
        if status != 0:
            print("FAILED: the check fails on the tree itself:\n" + output)
            return 1
        for what, lines, message in PLANTS:
            kept = plant(scratch, lines)
            if kept is None:
                failures += 1
                print("FAILED: %s: a file to plant in is missing from the tree: %s" % (what, ", ".join(lines)))
                continue
            try:
                status, output = check(scratch)
            finally:
                restore(kept)
            if message is None:
                caught = status == 0
            else:
                caught = status != 0 and message in output + "\n"
            if caught:
                print(("caught: " if message else "allowed: ") + what)
                continue
            failures += 1
            print("FAILED: %s (%s) is %s; the check said:\n%s"
                  % (what, ", ".join(lines), "not caught" if message else "refused", output))
    print("%d passed, %d failed" % (len(PLANTS) - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
