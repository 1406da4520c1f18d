#!/usr/bin/env python3
"""The layer checks catch what they are there to catch: each fault below is
planted in a scratch copy of the tree, and tools/check-layers.sh must fail on
it with the fault's message; each allowed twin planted the same way must
leave it passing, as must the unchanged copy. Given a build tree, each fault
of LINK_PLANTS is compiled into an object posing as a file of a folder,
beside the build's own objects, and tools/check-links.sh must fail on it (or
pass, for a twin), as it passes on the build alone.

    check_layers_plants.py SOURCE_DIR [BUILD_DIR]
"""
import concurrent.futures
import json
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
    # Lua-stack helpers known by the lua_State* they take, not by their names.
    ("a class file calls LuaValueBridge::PushValue",
     {"libkav/Display/Objects/Kav_GroupObject.cpp": '#include "Kav_LuaValueBridge.h"\nstatic int Push(lua_State* L,'
      ' const Kav::BridgeValue* v) { return Kav::LuaValueBridge::PushValue(L, v); }'},
     "Lua stack code in a class file (move it to a Kav_LuaLib*, *Adapter or *ProxyVTable file):"
     " libkav/Display/Objects/Kav_GroupObject.cpp"),
    ("the same call in the class's adapter",
     {"libkav/Display/Objects/Kav_DisplayObjectAdapter.cpp": '#include "Kav_LuaValueBridge.h"\nstatic int Push('
      'lua_State* L, const Kav::BridgeValue* v) { return Kav::LuaValueBridge::PushValue(L, v); }'}, None),
    ("a platform class file calls OrvaneLuaReleaseUserdata",
     {"platform/linux/host/Kav_LinuxTimer.cpp": '#include "OrvaneNative.h"\nstatic void* Release(lua_State* L)'
      ' { return OrvaneLuaReleaseUserdata(L, 1, "timer"); }'},
     "Lua stack code in a class file (move it to a Kav_LuaLib*, *Adapter or *ProxyVTable file):"
     " platform/linux/host/Kav_LinuxTimer.cpp"),
    ("the same call in the plugin interface's own code",
     {"plugins/shared/OrvaneLuaLibrary.cpp": 'static void* Release(lua_State* L)'
      ' { return OrvaneLuaReleaseUserdata(L, 1, "timer"); }'}, None),
    ("an inline wrapper added to a Lua-stack header, called from a class file",
     {"libkav/Lua/Kav_LuaStackGuard.h": "namespace Kav { inline void PushNothing(lua_State* L) { lua_pushnil(L); } }",
      "libkav/Display/Objects/Kav_GroupObject.cpp": '#include "Kav_LuaStackGuard.h"\nusing namespace Kav;\n'
      "static void Nothing(lua_State* L) { PushNothing(L); }"},
     "Lua stack code in a class file (move it to a Kav_LuaLib*, *Adapter or *ProxyVTable file):"
     " libkav/Display/Objects/Kav_GroupObject.cpp"),
    ("the wrapper called through its namespace from Core",
     {"libkav/Lua/Kav_LuaStackGuard.h": "namespace Kav { inline void PushNothing(lua_State* L) { lua_pushnil(L); } }",
      "libkav/Core/Kav_Log.cpp": "struct lua_State;\nstatic void Nothing(lua_State* L) { Kav::PushNothing(L); }"},
     "Lua in a subsystem without Lua (libkav/Core, renderer, renderer/gl): libkav/Core/Kav_Log.cpp"),
    ("the wrapper called from an adapter",
     {"libkav/Lua/Kav_LuaStackGuard.h": "namespace Kav { inline void PushNothing(lua_State* L) { lua_pushnil(L); } }",
      "libkav/Display/Objects/Kav_DisplayObjectAdapter.cpp": '#include "Kav_LuaStackGuard.h"\n'
      "static void Nothing(lua_State* L) { Kav::PushNothing(L); }"}, None),
    ("a class file logs naming the calling Lua location",
     {"platform/linux/host/Kav_LinuxTimer.cpp": '#include "Kav_LuaLog.h"\nstatic void Warn(lua_State* L)'
      ' { OrvaneLuaWarning(L, "late"); }'}, None),
    # A library reaching a peer or a backend through its folder's headers.
    ("Box2D reaches Audio through a Physics header", {"libkav/Audio/Kav_Mixer.cpp": '#include "Kav_PhysicsMass.h"'},
     "library outside its folders (Box2D only in libkav/Physics/ and the layers above them), through"
     " libkav/Physics/Kav_PhysicsMass.h: libkav/Audio/Kav_Mixer.cpp"),
    ("Box2D reaches Input through a Physics header",
     {"libkav/Input/Kav_HitEvent.cpp": '#include "Kav_PhysicsMass.h"'},
     "library outside its folders (Box2D only in libkav/Physics/ and the layers above them), through"
     " libkav/Physics/Kav_PhysicsMass.h: libkav/Input/Kav_HitEvent.cpp"),
    ("Box2D reaches Services through a Physics header",
     {"libkav/Services/Kav_LuaLibCrypto.cpp": '#include "Kav_PhysicsMass.h"'},
     "library outside its folders (Box2D only in libkav/Physics/ and the layers above them), through"
     " libkav/Physics/Kav_PhysicsMass.h: libkav/Services/Kav_LuaLibCrypto.cpp"),
    ("Box2D reaches the OpenAL backend through a Physics header",
     {"libkav/Audio/openal/Kav_OpenALMixerOutput.cpp": '#include "Kav_PhysicsMass.h"'},
     "library outside its folders (Box2D only in libkav/Physics/ and the layers above them), through"
     " libkav/Physics/Kav_PhysicsMass.h: libkav/Audio/openal/Kav_OpenALMixerOutput.cpp"),
    ("SQLite reaches Physics through a Services header",
     {"libkav/Services/Kav_LuaLibSqlite3.h": "#include <sqlite3.h>",
      "libkav/Physics/Kav_PhysicsWorld.cpp": '#include "Kav_LuaLibSqlite3.h"'},
     "library outside its folders (SQLite only in libkav/Services/, platform/ and the layers above them), through"
     " libkav/Services/Kav_LuaLibSqlite3.h: libkav/Physics/Kav_PhysicsWorld.cpp"),
    ("the runtime sees Box2D through a Physics header", {"libkav/Kav_Runtime.cpp": '#include "Kav_PhysicsMass.h"'},
     None),
    ("the platform sees Box2D through a Physics header",
     {"platform/linux/host/Kav_LinuxTimer.cpp": '#include "Kav_PhysicsMass.h"'}, None),
    # A header configure_file writes is read as that header, in its template's folder.
    ("a header written from a template includes SDL",
     {"libkav/CMakeLists.txt": "configure_file(Kav_BuildInfo.h.in ${CMAKE_CURRENT_BINARY_DIR}/Kav_BuildInfo.h)",
      NewFile("libkav/Kav_BuildInfo.h.in"): "#include <SDL.h>"},
     "library outside its folders (a platform library only in platform/, plugins/*/linux/; a C, C++ or POSIX header"
     " goes in STANDARD, CXX_STANDARD or POSIX (tools/layers.py)): libkav/Kav_BuildInfo.h (written from"
     " libkav/Kav_BuildInfo.h.in):"),
    ("a header written from a template includes the platform",
     {"libkav/CMakeLists.txt": 'configure_file(${CMAKE_CURRENT_SOURCE_DIR}/Kav_BuildInfo.h.in'
      ' "${CMAKE_CURRENT_BINARY_DIR}/Kav_BuildInfo.h" @ONLY)',
      NewFile("libkav/Kav_BuildInfo.h.in"): '#include "Kav_LinuxPlatform.h"'},
     "include upward: libkav includes platform/linux\n"
     "  libkav/Kav_BuildInfo.h -> platform/linux/host/Kav_LinuxPlatform.h"),
    ("a header written from a template includes downward",
     {"libkav/CMakeLists.txt": "configure_file(Kav_BuildInfo.h.in ${CMAKE_CURRENT_BINARY_DIR}/Kav_BuildInfo.h)",
      NewFile("libkav/Kav_BuildInfo.h.in"): '#include "Kav_Log.h"'}, None),
    ("a platform header written from a template includes SDL",
     {"platform/linux/CMakeLists.txt":
      "configure_file(host/Kav_HostBuild.h.in ${CMAKE_CURRENT_BINARY_DIR}/Kav_HostBuild.h)",
      NewFile("platform/linux/host/Kav_HostBuild.h.in"): "#include <SDL.h>"}, None),
    # Every source a target builds comes from the checked trees or the build tree.
    ("a source from outside the checked trees",
     {"libkav/CMakeLists.txt": "target_sources(kav PRIVATE ${CMAKE_SOURCE_DIR}/extra/Kav_Extra.cpp)"},
     "a source outside the checked trees (include, libkav, renderer, platform, plugins, tools):"
     " libkav/CMakeLists.txt"),
    ("a source from the tests through a variable",
     {"platform/linux/CMakeLists.txt": "set(extra_sources ${CMAKE_SOURCE_DIR}/tests/support/Kav_TestExtra.cpp)\n"
      "target_sources(kav_platform_linux PRIVATE ${extra_sources})"},
     "a source outside the checked trees (include, libkav, renderer, platform, plugins, tools):"
     " platform/linux/CMakeLists.txt:"),
    ("a source given by a path leading out of its folder",
     {"renderer/CMakeLists.txt": "target_sources(kav PRIVATE ../bench/reference/Kav_Extra.cpp)"},
     "a source outside the checked trees (include, libkav, renderer, platform, plugins, tools):"
     " renderer/CMakeLists.txt"),
    ("a source through a variable the check cannot follow",
     {"libkav/CMakeLists.txt": "target_sources(kav PRIVATE ${SOMEWHERE}/Kav_Extra.cpp)"},
     "a source the check cannot place (it cannot follow ${SOMEWHERE}): libkav/CMakeLists.txt"),
    ("a source the build writes", {"libkav/CMakeLists.txt":
                                   "target_sources(kav PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/Kav_Generated.cpp)"}, None),
    ("a source of the tree through a variable",
     {"libkav/CMakeLists.txt": "set(extra_sources ${CMAKE_CURRENT_SOURCE_DIR}/Display/Kav_Display.cpp)\n"
      "target_sources(kav PRIVATE ${extra_sources})"}, None),
)


# (what is planted, the file its object poses as, its code, what the link
# check says; None: it passes). Declarations written by hand: no include
# shows them.
SDL_TICKS = 'extern "C" unsigned SDL_GetTicks(void);\nunsigned PlantedTicks() { return SDL_GetTicks(); }'
GL_FLUSH = 'extern "C" void glFlush(void);\nvoid PlantedFlush() { glFlush(); }'
EGL_CONTEXT = ('extern "C" void* eglGetCurrentContext(void);\n'
               "void* PlantedContext() { return eglGetCurrentContext(); }")
AL_ERROR = 'extern "C" int alGetError(void);\nint PlantedError() { return alGetError(); }'
PANGO_FONT = ('extern "C" void* pango_font_description_new(void);\n'
              "void* PlantedFont() { return pango_font_description_new(); }")
BOX2D_WORLD = ("class b2World { public: void ClearForces(); };\n"
               "void PlantedClear(b2World& world) { world.ClearForces(); }")
PLATFORM_CALL = ("namespace Kav { class LinuxTextBitmap { public: static int GetMaxTextureSize(); }; }\n"
                 "int PlantedSize() { return Kav::LinuxTextBitmap::GetMaxTextureSize(); }")
BACKEND_CALL = ("namespace Kav { struct BlendMode { static int ParamForGLenum(int value); }; }\n"
                "int PlantedParam() { return Kav::BlendMode::ParamForGLenum(0); }")
RUNTIME_CALL = ("namespace Kav { class Runtime { public: double GetElapsedMS() const; }; }\n"
                "double PlantedTime(const Kav::Runtime& runtime) { return runtime.GetElapsedMS(); }")
LINK_PLANTS = (
    ("SDL declared by hand in the display", "libkav/Display/Kav_PlantedTicks.cpp", SDL_TICKS,
     "library symbol outside its folders (SDL only in platform/, plugins/*/linux/):"
     " libkav/Display/Kav_PlantedTicks.cpp uses SDL_GetTicks"),
    ("the same in the platform", "platform/linux/host/Kav_PlantedTicks.cpp", SDL_TICKS, None),
    ("the same in a plugin's Linux code", "plugins/network/linux/Kav_PlantedTicks.cpp", SDL_TICKS, None),
    ("GL declared by hand in the renderer", "renderer/Kav_PlantedFlush.cpp", GL_FLUSH,
     "library symbol outside its folders (GL only in renderer/gl/): renderer/Kav_PlantedFlush.cpp uses glFlush"),
    ("GL declared by hand in the platform", "platform/linux/media/Kav_PlantedFlush.cpp", GL_FLUSH,
     "library symbol outside its folders (GL only in renderer/gl/): platform/linux/media/Kav_PlantedFlush.cpp"),
    ("the same in the GL replay", "renderer/gl/Kav_PlantedFlush.cpp", GL_FLUSH, None),
    ("EGL declared by hand in the display", "libkav/Display/Kav_PlantedContext.cpp", EGL_CONTEXT,
     "library symbol outside its folders (EGL only in renderer/gl/, platform/)"),
    ("the same in the platform", "platform/linux/host/Kav_PlantedContext.cpp", EGL_CONTEXT, None),
    ("OpenAL declared by hand in the audio front-end", "libkav/Audio/Kav_PlantedError.cpp", AL_ERROR,
     "library symbol outside its folders (OpenAL only in libkav/Audio/openal/, platform/)"),
    ("the same in the OpenAL backend", "libkav/Audio/openal/Kav_PlantedError.cpp", AL_ERROR, None),
    ("Pango declared by hand in the runtime", "libkav/Kav_PlantedFont.cpp", PANGO_FONT,
     "library symbol outside its folders (Pango only in platform/, plugins/*/linux/)"),
    ("Box2D declared by hand in audio", "libkav/Audio/Kav_PlantedClear.cpp", BOX2D_WORLD,
     "library symbol outside its folders (Box2D only in libkav/Physics/): libkav/Audio/Kav_PlantedClear.cpp uses"
     " b2World::ClearForces()"),
    ("Box2D declared by hand in input", "libkav/Input/Kav_PlantedClear.cpp", BOX2D_WORLD,
     "library symbol outside its folders (Box2D only in libkav/Physics/)"),
    ("the same in physics", "libkav/Physics/Kav_PlantedClear.cpp", BOX2D_WORLD, None),
    ("the display calls what only the platform defines", "libkav/Display/Kav_PlantedSize.cpp", PLATFORM_CALL,
     "link upward: libkav/Display/Kav_PlantedSize.cpp (libkav/Display) uses what only platform/linux defines:"
     " Kav::LinuxTextBitmap::GetMaxTextureSize()"),
    ("the same from the platform", "platform/linux/host/Kav_PlantedSize.cpp", PLATFORM_CALL, None),
    ("Core calls the runtime", "libkav/Core/Kav_PlantedTime.cpp", RUNTIME_CALL,
     "link upward: libkav/Core/Kav_PlantedTime.cpp (libkav/Core) uses what only libkav defines"),
    ("the same from the platform", "platform/linux/host/Kav_PlantedTime.cpp", RUNTIME_CALL, None),
    ("the display calls what only the GL replay defines", "libkav/Display/Kav_PlantedParam.cpp", BACKEND_CALL,
     "link into a backend: libkav/Display/Kav_PlantedParam.cpp (libkav/Display) uses what only renderer/gl defines"),
    ("the same from the platform, which builds the backends", "platform/linux/host/Kav_PlantedParam.cpp",
     BACKEND_CALL, None),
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


def check_links(source, build):
    run = subprocess.run(["bash", os.path.join(source, "tools", "check-links.sh"), build, source],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return run.returncode, run.stdout


def run_link_plant(source, build, plant):
    """Compiles the plant's code into an object that poses as its file,
    listed beside the build's own objects in a scratch build tree."""
    what, poses_as, code, message = plant
    with tempfile.TemporaryDirectory() as scratch:
        compiled = subprocess.run(["c++", "-c", "-x", "c++", "-", "-o", os.path.join(scratch, "planted.o")],
                                  input=code, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if compiled.returncode != 0:
            return "FAILED: %s: the plant does not compile:\n%s" % (what, compiled.stdout), True
        with open(os.path.join(build, "compile_commands.json")) as f:
            commands = json.load(f)
        commands.append({"directory": scratch, "file": os.path.join(source, poses_as),
                         "command": "c++ -c -o planted.o %s" % os.path.join(source, poses_as)})
        with open(os.path.join(scratch, "compile_commands.json"), "w") as f:
            json.dump(commands, f)
        status, output = check_links(source, scratch)
    caught = status == 0 if message is None else status != 0 and message in output
    if caught:
        return ("caught: " if message else "allowed: ") + what, False
    return ("FAILED: %s (an object posing as %s) is %s; the check said:\n%s"
            % (what, poses_as, "not caught" if message else "refused", output)), True


def main():
    source = os.path.abspath(sys.argv[1])
    build = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else None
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
    lines = [(line, failed) for _, line, failed in results]
    if build:
        status, output = check_links(source, build)
        if status != 0:
            print("FAILED: the link check fails on the build itself:\n" + output)
            return 1
        with concurrent.futures.ThreadPoolExecutor(workers) as pool:
            lines += list(pool.map(lambda plant: run_link_plant(source, build, plant), LINK_PLANTS))
    failures = sum(1 for _, failed in lines if failed)
    print("\n".join(line for line, _ in lines))
    print("%d passed, %d failed" % (len(lines) - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
