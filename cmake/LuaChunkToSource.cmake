# Compiles one Lua source with orvane-luac -s and writes a C++ source holding
# the chunk's bytes and its loader. Run at build time:
#   cmake -DLUAC=... -DSOURCE=x.lua -DOUTPUT=x.cpp -DCHUNK=name -DFUNCTION=Kav_LuaLoad_name
#         -DPUBLISHER_ID=org.orvane -P LuaChunkToSource.cmake
# "@ORVANE_PUBLISHER_ID@" in the source becomes PUBLISHER_ID (the build's
# ORVANE_PUBLISHER_ID); nothing else is replaced.

foreach(var LUAC SOURCE OUTPUT CHUNK FUNCTION PUBLISHER_ID)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "LuaChunkToSource: ${var} is not set")
  endif()
endforeach()

set(compiled_source ${SOURCE})
file(READ ${SOURCE} text)
string(FIND "${text}" "@ORVANE_PUBLISHER_ID@" at)
if(NOT at EQUAL -1)
  string(REPLACE "@ORVANE_PUBLISHER_ID@" "${PUBLISHER_ID}" text "${text}")
  set(compiled_source ${OUTPUT}.lua)
  file(WRITE ${compiled_source} "${text}")
endif()

set(chunk_file ${OUTPUT}.luac)
execute_process(COMMAND ${LUAC} -s -o ${chunk_file} ${compiled_source}
                RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE out)
if(NOT compiled_source STREQUAL SOURCE)
  file(REMOVE ${compiled_source})
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "orvane-luac failed on ${SOURCE}:\n${out}${err}")
endif()

file(READ ${chunk_file} hex HEX)
file(REMOVE ${chunk_file})
string(LENGTH "${hex}" hex_length)
if(hex_length EQUAL 0)
  message(FATAL_ERROR "orvane-luac wrote an empty chunk for ${SOURCE}")
endif()
math(EXPR size "${hex_length} / 2")

# 0x.., sixteen to a line
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REPEAT "0x[0-9a-f][0-9a-f]," 16 line_pattern)
string(REGEX REPLACE "(${line_pattern})" "\\1\n" bytes "${bytes}")

file(WRITE ${OUTPUT}.tmp
"// Generated from ${SOURCE} by orvane-luac -s: do not edit.
#include \"lauxlib.h\"

namespace
{
const unsigned char kChunk[${size}] = {
${bytes}
};
}

int ${FUNCTION}(lua_State* L)
{
    return luaL_loadbuffer(L, reinterpret_cast<const char*>(kChunk), sizeof(kChunk), \"${CHUNK}\");
}
")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
