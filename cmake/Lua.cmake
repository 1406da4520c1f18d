# The engine's Lua 5.1.5: the upstream source fetched by tools/setup.sh, copied
# into the build tree and patched with patches/lua5.1/*.patch (in name order),
# then compiled as C++ so Lua errors travel as C++ exceptions.

set(LUA_PRISTINE_DIR ${ORVANE_THIRD_PARTY}/lua5.1)
if(NOT EXISTS ${LUA_PRISTINE_DIR}/src/lua.h)
  message(FATAL_ERROR "Lua sources not found in ${LUA_PRISTINE_DIR}: run tools/setup.sh first")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/PatchedSources.cmake)
orvane_patched_sources(lua5.1 src LUA_DIR)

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
