// The engine's precompiled chunk format (4-byte string sizes), the refused
// os.execute and io.popen, and upvalues of stripped functions.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "LuaTestState.h"

namespace
{

std::string
Dump(lua_State* L, const char* source)
{
	EXPECT_EQ(0, luaL_loadstring(L, source));
	lua_getglobal(L, "string");
	lua_getfield(L, -1, "dump");
	lua_pushvalue(L, -3);
	EXPECT_EQ(0, lua_pcall(L, 1, 1, 0));
	size_t length = 0;
	const char* bytes = lua_tolstring(L, -1, &length);
	std::string chunk(bytes, length);
	lua_pop(L, 3);
	return chunk;
}

// Loads a chunk as loadstring does; returns "" when it loads, else the error message.
std::string
LoadError(lua_State* L, const std::string& chunk)
{
	if (luaL_loadbuffer(L, chunk.data(), chunk.size(), chunk.c_str()) == 0)
	{
		lua_pop(L, 1);
		return "";
	}
	std::string message = lua_tostring(L, -1);
	lua_pop(L, 1);
	return message;
}

TEST(LuaChunk, DumpWritesTheEngineHeaderAndLoadsBack)
{
	LuaTestState L;
	EXPECT_EQ("", L.Run(R"(
        local d = string.dump(function() return 42 end)
        local header = { d:byte(1, 12) }
        local want = { 0x1b, 0x4c, 0x75, 0x61, 0x51, 0x00, 0x01, 0x04, 0x04, 0x04, 0x08, 0x00 }
        for i = 1, 12 do assert(header[i] == want[i], "byte " .. i) end
        assert(loadstring(d)() == 42)
    )"));
}

TEST(LuaChunk, StringsRoundTripWithFourByteSizes)
{
	LuaTestState L;
	const std::string chunk = Dump(L, "local t = { '', 'a', ('x'):rep(300), 'z\\0z' } "
									  "return t[1] .. '|' .. t[2] .. '|' .. #t[3] .. '|' .. #t[4], ...");
	ASSERT_EQ(0, luaL_loadbuffer(L, chunk.data(), chunk.size(), "chunk"));
	lua_pushstring(L, "arg");
	ASSERT_EQ(0, lua_pcall(L, 1, 2, 0));
	EXPECT_STREQ("|a|300|3", lua_tostring(L, -2));
	EXPECT_STREQ("arg", lua_tostring(L, -1));
}

TEST(LuaChunk, DamagedChunksAreRefused)
{
	LuaTestState L;
	const std::string chunk = Dump(L, "local s = 'constant' return function(x) return s .. x end");

	EXPECT_EQ("binary string: unexpected end in precompiled chunk", LoadError(L, chunk.substr(0, 20)));

	std::string wideSizes = chunk;
	wideSizes[8] = 8;
	EXPECT_EQ("binary string: bad header in precompiled chunk", LoadError(L, wideSizes));

	// Every cut fails cleanly, wherever it falls.
	for (size_t n = 1; n < chunk.size(); ++n)
	{
		std::string message = LoadError(L, chunk.substr(0, n));
		EXPECT_NE(std::string::npos, message.find("in precompiled chunk")) << n << ": " << message;
	}
	EXPECT_EQ("", LoadError(L, chunk));
}

// A short chunk claiming billions of instructions, constants or string bytes
// used to make the loader take (and fill) gigabytes before finding the end.
TEST(LuaChunk, ForgedCountsEndBeforeTakingMemory)
{
	LuaTestState L;
	const std::string header = Dump(L, "return").substr(0, 12);
	auto u32 = [](uint32_t v)
	{ return std::string((const char*)&v, 4); };
	// source name (absent), line defined, last line, 4 bytes of flags
	const std::string function = u32(0) + u32(0) + u32(0) + std::string(4, '\2');
	const std::string forged[] = {
		header + function + u32(0x7fffffff), // code
		header + function + u32(0) + u32(0x7fffffff) + std::string(1, '\0'), // constants
		header + function + u32(0) + u32(0x7fffffff), // nested functions
		header + u32(0xfffffff0) + "abc", // source name bytes
	};
	for (const std::string& chunk : forged)
	{
		lua_gc(L, LUA_GCCOLLECT, 0);
		EXPECT_EQ("binary string: unexpected end in precompiled chunk", LoadError(L, chunk));
		EXPECT_LT(lua_gc(L, LUA_GCCOUNT, 0), 1024) << "kilobytes in use";
	}
}

// The smallest integer key used to overflow the array-part check (a
// sanitizer build stopped on it); it is an ordinary missing key.
TEST(LuaChunk, SmallestIntegerKeyIsAnOrdinaryKey)
{
	LuaTestState L;
	EXPECT_EQ("nil", L.Eval("({ 1, 2, 3 })[-2 ^ 31]"));
	EXPECT_EQ("x", L.Eval("(function() local t = { 1 }; t[-2 ^ 31] = 'x'; return t[-2147483648] end)()"));
}

TEST(LuaChunk, ExecuteIsRefused)
{
	LuaTestState L;
	const std::string marker = "/tmp/orvane-execute-" + std::to_string(getpid());
	const std::string source = "local ok, e = pcall(os.execute, 'touch " + marker + "')"
																					" assert(not ok and e == 'execute() is not available on this platform', e)"
																					" ok, e = pcall(os.execute)"
																					" assert(not ok and e == 'execute() is not available on this platform', e)"
																					" ok, e = pcall(os.execute2, 'true')"
																					" assert(not ok and e == 'execute() is not available on this platform', e)";
	EXPECT_EQ("", L.Run(source.c_str()));
	EXPECT_NE(0, access(marker.c_str(), F_OK));
	// Called from Lua code, the message carries the caller's position.
	EXPECT_EQ("[string \"os.execute('ls')\"]:1: execute() is not available on this platform",
		L.Run("os.execute('ls')"));
}

TEST(LuaChunk, PopenIsNotSupported)
{
	LuaTestState L;
	const std::string marker = "/tmp/orvane-popen-" + std::to_string(getpid());
	const std::string source = "local ok, e = pcall(io.popen, 'touch " + marker + "')"
																				  " assert(not ok and e == \"'popen' not supported\", e)";
	EXPECT_EQ("", L.Run(source.c_str()));
	EXPECT_NE(0, access(marker.c_str(), F_OK));
	EXPECT_EQ("[string \"io.popen('ls')\"]:1: 'popen' not supported", L.Run("io.popen('ls')"));
}

// Files are loaded only when they are regular files, opened once: a FIFO is
// refused at once (its open would wait for a writer) by loadfile, dofile,
// require and package.loadlib; a precompiled chunk, with or without a "#!"
// line before it, loads from the file it was opened as.
TEST(LuaChunk, FilesLoadOnlyFromRegularFiles)
{
	LuaTestState L;
	const std::string dir = testing::TempDir() + "orvane-files-" + std::to_string(getpid());
	ASSERT_EQ(0, mkdir(dir.c_str(), 0700));
	const std::string fifo = dir + "/fifo.lua";
	ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
	ASSERT_EQ(0, mkfifo((dir + "/fifo.so").c_str(), 0600));
	std::string chunk = Dump(L, "return 42");
	std::ofstream(dir + "/compiled.lu", std::ios::binary) << chunk;
	std::ofstream(dir + "/script.lu", std::ios::binary) << "#!/usr/bin/env lua\n"
														<< chunk;

	lua_pushstring(L, dir.c_str());
	lua_setglobal(L, "dir");
	EXPECT_EQ("", L.Run(R"(
        local f, e = loadfile(dir .. "/fifo.lua")
        assert(f == nil and e:find("cannot open .*fifo.lua: Invalid argument"), e)
        local ok, e = pcall(dofile, dir .. "/fifo.lua")
        assert(not ok and e:find("cannot open"), e)
        package.path = dir .. "/?.lua"
        package.cpath = dir .. "/?.so"
        ok, e = pcall(require, "fifo")
        assert(not ok and e:find("module 'fifo' not found"), e)
        local lib, why = package.loadlib(dir .. "/fifo.so", "luaopen_fifo")
        assert(lib == nil and why:find("cannot open .*fifo.so"), why)
        assert(loadfile(dir .. "/compiled.lu")() == 42)
        assert(dofile(dir .. "/script.lu") == 42)
    )"));
	for (const char* name : { "/fifo.lua", "/fifo.so", "/compiled.lu", "/script.lu" }) { unlink((dir + name).c_str()); }
	rmdir(dir.c_str());
}

// A file name holding a NUL would reach the file named by its part before
// the NUL: loadfile and dofile refuse it as a file they cannot open, and
// require's searchers build no path from such a module name (nor from a
// package.path holding one). The message shows each NUL as \0.
TEST(LuaChunk, NamesHoldingANulLoadNothing)
{
	LuaTestState L;
	const std::string dir = testing::TempDir() + "orvane-nul-" + std::to_string(getpid());
	ASSERT_EQ(0, mkdir(dir.c_str(), 0700));
	std::ofstream(dir + "/chunk.lua") << "ran = (ran or 0) + 1 return 42";

	lua_pushstring(L, dir.c_str());
	lua_setglobal(L, "dir");
	EXPECT_EQ("", L.Run(R"(
        local name = dir .. "/chunk.lua\0x\0"
        local want = "cannot open " .. dir .. "/chunk.lua\\0x\\0: file name holds a NUL character"
        local f, e = loadfile(name)
        assert(f == nil and e == want, e)
        local ok, e = pcall(dofile, name)
        assert(not ok and e == want, e)
        assert(ran == nil, "nothing ran")

        package.path = dir .. "/?.lua"
        package.cpath = dir .. "/?.so"
        for _, module in ipairs({ "chunk\0x", "chunk.x\0y" }) do
            ok, e = pcall(require, module)
            local header = "module '" .. module:gsub("%z", "\\0") .. "' not found:"
            assert(not ok and e:sub(1, #header) == header, e)
            assert(e:find("\n\tno file in 'package.path': the module name holds a NUL character\n\t"
                .. "no file in 'package.cpath': the module name holds a NUL character", 1, true), e)
            assert(not e:find("no file '", 1, true), e)
        end
        assert(ran == nil, "nothing ran")

        package.path = dir .. "/?.lua\0;x"
        ok, e = pcall(require, "chunk")
        assert(not ok and e:find("'package.path' holds a NUL character", 1, true), e)
        package.path = dir .. "/?.lua"
        assert(require("chunk") == 42 and ran == 1)
        assert(loadfile(dir .. "/chunk.lua")() == 42)
    )"));
	unlink((dir + "/chunk.lua").c_str());
	rmdir(dir.c_str());
}

class CompiledChunk : public testing::Test
{
	protected:
		// Compiles source with the build's orvane-luac; returns the chunk bytes.
		std::string Compile(const std::string& source, const char* options)
		{
			const std::string base = testing::TempDir() + "orvane-luac-" + std::to_string(getpid());
			const std::string in = base + ".lua";
			const std::string out = base + ".lu";
			std::ofstream(in) << source;
			const std::string command = std::string(ORVANE_BUILD_DIR "/orvane-luac ") + options + " -o " + out + " " + in;
			EXPECT_EQ(0, std::system(command.c_str())) << command;
			std::ifstream file(out, std::ios::binary);
			std::stringstream bytes;
			bytes << file.rdbuf();
			std::remove(in.c_str());
			std::remove(out.c_str());
			return bytes.str();
		}
};

TEST_F(CompiledChunk, StrippedChunkRunsAndKeepsUpvaluesReachable)
{
	const char* source = "local a, b = 7, 'x' return function() return a, b end";
	LuaTestState L;
	for (const char* options : { "-s", "" })
	{
		SCOPED_TRACE(options);
		const std::string chunk = Compile(source, options);
		ASSERT_GT(chunk.size(), 12u);
		EXPECT_EQ(4, chunk[8]);
		ASSERT_EQ(0, luaL_loadbuffer(L, chunk.data(), chunk.size(), "compiled"));
		lua_setglobal(L, "compiled");
		const bool stripped = options[0] != '\0';
		EXPECT_EQ(stripped ? "(*no name*) 7" : "a 7",
			L.Eval("(function() local f = compiled() local n, v = debug.getupvalue(f, 1) return n .. ' ' .. v end)()"));
		EXPECT_EQ("0", L.Eval("select('#', debug.getupvalue(compiled(), 3))"));
		EXPECT_EQ("8 x", L.Eval("(function() local f = compiled() debug.setupvalue(f, 1, 8) local a, b = f() return a .. ' ' .. b end)()"));
	}
}

} // namespace
