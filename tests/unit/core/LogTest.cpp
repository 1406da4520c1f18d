#include "Kav_Log.h"
#include "Kav_LuaLog.h"
#include "Kav_LuaBaseLib.h"

#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <regex>
#include <stdlib.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <wchar.h>

namespace
{

// Runs body with standard output sent to a file (not a terminal) and returns
// what was written.
template <typename Body>
std::string
CaptureStdout(Body body)
{
	fflush(stdout);
	char name[] = "/tmp/kav-log-XXXXXX";
	int fd = mkstemp(name);
	int saved = dup(1);
	dup2(fd, 1);
	body();
	fflush(stdout);
	dup2(saved, 1);
	close(saved);
	std::string text;
	lseek(fd, 0, SEEK_SET);
	char buffer[4096];
	for (ssize_t n; (n = read(fd, buffer, sizeof(buffer))) > 0;)
	{
		text.append(buffer, n);
	}
	close(fd);
	unlink(name);
	return text;
}


// What the writer puts before each engine message off a terminal.
std::string
Prefixed(const std::string& message)
{
	return std::string(program_invocation_short_name) + ": " + message;
}

int
Warn(lua_State* L)
{
	OrvaneLuaWarning(L, "value %d", 7);
	return 0;
}

int
ErrorWithPercent(lua_State* L)
{
	OrvaneLuaError(L, "%s", "100% sure");
	return 0;
}

} // namespace

// Off a terminal a message is one record: the process name, the text with its
// inner newlines as carriage returns, one newline.
TEST(Log, EachMessageIsOneLineOffATerminal)
{
	std::string out = CaptureStdout([]
		{
		EXPECT_EQ(0, Kav_Log("a\nb\n"));
		Kav_Log("count %d", 3);
		Kav_Log("%s", "");
		OrvaneLog("%s", "x\n\ny");
		Kav_Log("ends twice\n\n"); });
	EXPECT_EQ(Prefixed("a\rb\n") + Prefixed("count 3\n") + Prefixed("\n") + Prefixed("x\r\ry\n") + Prefixed("ends twice\r\n"), out);
}

TEST(Log, DisabledWritesNothing)
{
	std::string out = CaptureStdout([]
		{
		Kav_LogDisable();
		EXPECT_FALSE(Kav_IsLogEnabled());
		EXPECT_EQ(0, OrvaneLog("hidden %d", 1));
		OrvaneLuaWarning(NULL, "hidden");
		Kav_LogEnable();
		Kav_Log("shown"); });
	EXPECT_EQ(Prefixed("shown\n"), out);
}

TEST(Log, LongMessagesAreWrittenWhole)
{
	std::string big(100000, 'z');
	std::string out = CaptureStdout([&]
		{ Kav_Log("<%s>", big.c_str()); });
	EXPECT_EQ(Prefixed("<" + big + ">\n"), out);
}

TEST(Log, LuaWarningsCarryTheCallingLocation)
{
	lua_State* L = luaL_newstate();
	lua_register(L, "warn", Warn);
	lua_register(L, "fail", ErrorWithPercent);
	std::string chunk = std::string(11, '\n') + "warn()\nfail()";
	std::string out = CaptureStdout([&]
		{
		ASSERT_EQ(0, luaL_loadbuffer(L, chunk.data(), chunk.size(), "@main.lua"));
		ASSERT_EQ(0, lua_pcall(L, 0, 0, 0));
		OrvaneLuaLogPrefix(NULL, "50% ", "plain");
		OrvaneLuaLog(L, "no location outside Lua"); });
	EXPECT_EQ(Prefixed("WARNING: main.lua:12: value 7\n")
			+ Prefixed("ERROR: main.lua:13: 100% sure\n")
			+ Prefixed("50% plain\n")
			+ Prefixed("no location outside Lua\n"),
		out);
	lua_close(L);
}

TEST(Log, PrintJoinsWithTabsAndIgnoresTheSwitch)
{
	lua_State* L = luaL_newstate();
	luaL_openlibs(L);
	lua_pushcfunction(L, Kav_LuaOpenBaseLib);
	lua_pushstring(L, "orvanebaselib");
	lua_call(L, 1, 0);
	std::string out = CaptureStdout([&]
		{
		Kav_LogDisable();
		EXPECT_EQ(0, luaL_dostring(L, "orvanebaselib.print(1, nil, true) orvanebaselib.print() orvanebaselib.print('a\\0b')"));
		Kav_LogEnable(); });
	EXPECT_EQ("1\tnil\ttrue\n\n" + std::string("a\0b\n", 4), out);

	ASSERT_NE(0, luaL_dostring(L, "tostring = function() return 1 end orvanebaselib.print('x')"));
	EXPECT_NE(std::string::npos, std::string(lua_tostring(L, -1)).find("'tostring' must return a string to 'print'"));
	lua_close(L);
}

// On a terminal a message follows the time stamp and the process name and
// keeps its lines; the game's print stays bare. Standard output must stay
// byte-oriented so that later narrow writes (Lua's io.write) still appear.
TEST(Log, OnATerminalMessagesCarryTheTime)
{
	int master = posix_openpt(O_RDWR | O_NOCTTY);
	ASSERT_GE(master, 0);
	ASSERT_EQ(0, grantpt(master));
	ASSERT_EQ(0, unlockpt(master));
	std::string slaveName = ptsname(master);

	fflush(stdout);
	pid_t child = fork();
	ASSERT_GE(child, 0);
	if (child == 0)
	{
		int slave = open(slaveName.c_str(), O_RDWR | O_NOCTTY);
		dup2(slave, 1);
		Kav_Log("hello %d", 5);
		Kav_Log("two\nlines");
		Kav_ConsoleWrite("printed", 7);
		fputs("narrow\n", stdout);
		fflush(stdout);
		_exit(fwide(stdout, 0) > 0 ? 3 : 0);
	}

	std::string out;
	for (;;)
	{
		struct pollfd p = { master, POLLIN, 0 };
		// A minute only as the backstop of a child that never writes.
		if (poll(&p, 1, 60000) <= 0)
		{
			break;
		}
		char buffer[512];
		ssize_t n = read(master, buffer, sizeof(buffer));
		if (n <= 0)
		{
			break;
		}
		out.append(buffer, n);
		if (out.find("narrow") != std::string::npos)
		{
			break;
		}
	}
	int status = 0;
	waitpid(child, &status, 0);
	close(master);
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "standard output became wide-oriented";

	// The terminal shows each newline as CR LF.
	std::string name = program_invocation_short_name;
	std::regex expected("[A-Z][a-z]{2} [0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}: " + name + ": hello 5\r\n"
																								  "[A-Z][a-z]{2} [0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}: "
		+ name + ": two\r\nlines\r\n"
				 "printed\r\nnarrow\r\n");
	EXPECT_TRUE(std::regex_match(out, expected)) << out;
}
