# The engine's Lua 5.1.5: the upstream source fetched by tools/setup.sh, copied
# into the build tree and patched with patches/lua5.1/*.patch (in name order),
# then compiled as C++ so Lua errors travel as C++ exceptions.

set(LUA_PRISTINE_DIR ${ORVANE_THIRD_PARTY}/lua5.1)
if(NOT EXISTS ${LUA_PRISTINE_DIR}/src/lua.h)
  message(FATAL_ERROR "Lua sources not found in ${LUA_PRISTINE_DIR}: run tools/setup.sh first")
endif()

set(LUA_DIR ${CMAKE_BINARY_DIR}/lua5.1)
file(GLOB LUA_PATCHES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/patches/lua5.1/*.patch)
list(SORT LUA_PATCHES)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${LUA_PATCHES})

set(lua_patch_digest "")
foreach(p ${LUA_PATCHES})
  file(SHA256 ${p} h)
  string(APPEND lua_patch_digest "${h}")
endforeach()
string(SHA256 lua_patch_digest "${lua_patch_digest}")

set(lua_stamp ${LUA_DIR}/.patched)
set(lua_applied "")
if(EXISTS ${lua_stamp})
  file(READ ${lua_stamp} lua_applied)
endif()
if(NOT lua_applied STREQUAL lua_patch_digest)
  file(REMOVE_RECURSE ${LUA_DIR})
  file(COPY ${LUA_PRISTINE_DIR}/src DESTINATION ${LUA_DIR})
  # The copy keeps upstream's old times: make every file newer than objects
  # built from an earlier patch set, so a changed patch rebuilds the VM.
  file(GLOB lua_copied ${LUA_DIR}/src/*)
  file(TOUCH ${lua_copied})
  foreach(p ${LUA_PATCHES})
    execute_process(COMMAND patch -p1 --batch --quiet -d ${LUA_DIR} -i ${p}
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "patch ${p} does not apply to Lua 5.1.5")
    endif()
  endforeach()
  file(WRITE ${lua_stamp} "${lua_patch_digest}")
endif()

set(LUA_SRC ${LUA_DIR}/src)
set(LUA_CORE_NAMES lapi lcode ldebug ldo ldump lfunc lgc llex lmem lobject lopcodes
    lparser lstate lstring ltable ltm lundump lvm lzio
    lauxlib lbaselib ldblib liolib lmathlib loslib ltablib lstrlib loadlib linit)
set(LUA_CORE_SOURCES "")
foreach(n ${LUA_CORE_NAMES})
  list(APPEND LUA_CORE_SOURCES ${LUA_SRC}/${n}.c)
endforeach()
# The .c files are compiled as C++ (CMake passes -x c++); the API keeps C
# linkage (the patched luaconf.h), so C modules link against it.
set_source_files_properties(${LUA_CORE_SOURCES} PROPERTIES LANGUAGE CXX)

add_library(orvane_lua STATIC ${LUA_CORE_SOURCES})
target_include_directories(orvane_lua PUBLIC ${LUA_SRC})
target_compile_definitions(orvane_lua PUBLIC LUA_USE_POSIX LUA_USE_DLOPEN)
# Upstream code, kept as it is: its warnings are not ours to mend.
target_compile_options(orvane_lua PRIVATE -w)
target_link_libraries(orvane_lua PUBLIC m dl)
