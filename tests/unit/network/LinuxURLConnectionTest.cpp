/*
 * Runs URL requests, downloads to a file and reachability monitoring through the Linux platform
 * and a real Lua runtime, against sockets on 127.0.0.1. Each request gets a listener that appends
 * its event to the global Lua table `events`. The tests pump the main run loop until that table
 * has the expected length, then read event fields back as strings. Events pile up within a test,
 * so their indices continue from one request to the next.
 */
#include "Kav_LinuxHttpSession.h"
#include "Kav_LinuxPlatform.h"
#include "Kav_LinuxReachability.h"
#include "Kav_LinuxRunLoop.h"
#include "Kav_LuaContext.h"
#include "Kav_LuaResource.h"
#include "Kav_File.h"
#include "Kav_Runtime.h"

#include "lua.h"
#include "lauxlib.h"
#include "lualib.h"

#include "LoopbackListener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace
{

// Answers each connection on 127.0.0.1 with the same bytes, on its own
// thread, until stopped.
class LoopbackServer
{
	public:
		explicit LoopbackServer(const std::string& answer) :
			fAnswer(answer), fListener(8)
		{
			// Started in the constructor body, when fAnswer and fListener are already built,
			// because Serve uses both from its first connection on.
			fThread = std::thread([this]
				{ Serve(); });
		}

		~LoopbackServer()
		{
			// The order matters: Serve returns only when accept fails, so joining before the
			// listener is closed would wait forever.
			fListener.Close();
			fThread.join();
		}

		std::string Url(const char* path) const { return fListener.Url("http", path); }

	private:
		void Serve()
		{
			while (true)
			{
				int client = accept(fListener.Socket(), nullptr, nullptr);
				if (client < 0) { return; }
				std::string request;
				char buffer[4096];
				// Reads up to the blank line that ends the request headers. The pieces are joined
				// first, so an end mark split over two reads is still found. A request body is not
				// waited for.
				while (request.find("\r\n\r\n") == std::string::npos)
				{
					ssize_t n = recv(client, buffer, sizeof(buffer), 0);
					// Zero means the peer closed and a negative value an error. Both leave just
					// the inner loop, so the answer is still attempted.
					if (n <= 0) { break; }
					request.append(buffer, n);
				}
				// With MSG_NOSIGNAL a client that has gone away makes send fail instead of raising
				// SIGPIPE, which would end the whole test process.
				send(client, fAnswer.data(), fAnswer.size(), MSG_NOSIGNAL);
				close(client);
			}
		}

		std::string fAnswer;
		LoopbackListener fListener;
		std::thread fThread;
};

class LinuxURLConnectionTest : public ::testing::Test
{
	protected:
		void SetUp() override
		{
			char name[] = "/tmp/orvane-url-XXXXXX";
			ASSERT_NE(nullptr, Kav_MakeTempDirectory(name));
			fRoot = name;
			Kav::LinuxPlatform::Settings settings;
			settings.resourceDirectory = fRoot;
			settings.sandboxDirectory = fRoot + "/sandbox";
			fPlatform.reset(new Kav::LinuxPlatform(settings));
			fRuntime.reset(new Kav::Runtime(*fPlatform));
			L = fRuntime->GetL();
			luaL_openlibs(L);
			luaL_dostring(L, "events = {} function listener(e) events[#events + 1] = e end");
		}

		void TearDown() override
		{
			// The reverse of SetUp: the runtime was built on the platform, so it goes first, and
			// the directory is deleted once both are gone.
			fRuntime.reset();
			fPlatform.reset();
			Kav_DeleteDirectory(fRoot.c_str());
		}

		// Makes a new resource for each request while the function is on the stack. The callers
		// pass the pointer on to the platform and do not delete it.
		Kav::LuaResource* Listener()
		{
			lua_getglobal(L, "listener");
			Kav::LuaResource* resource = new Kav::LuaResource(L, -1);
			lua_pop(L, 1);
			return resource;
		}

		// Pumps the run loop until the Lua expression is true; a minute is
		// only the backstop of a run that never gets there.
		bool PumpUntil(const char* condition)
		{
			std::string chunk = std::string("return ") + condition;
			auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
			while (std::chrono::steady_clock::now() < deadline)
			{
				Kav::LinuxRunLoop::Main().Pump();
				luaL_dostring(L, chunk.c_str());
				bool done = lua_toboolean(L, -1);
				// Popped in each round, or a long wait would fill the Lua stack.
				lua_pop(L, 1);
				if (done) { return true; }
				std::this_thread::sleep_for(std::chrono::milliseconds(2));
			}
			return false;
		}

		std::string Eval(const char* expression)
		{
			// tostring turns nil and booleans into text; lua_tostring would give null for them,
			// and a std::string cannot be built from null.
			luaL_dostring(L, (std::string("return tostring(") + expression + ")").c_str());
			std::string result = lua_tostring(L, -1);
			lua_pop(L, 1);
			return result;
		}

		std::string fRoot;
		std::unique_ptr<Kav::LinuxPlatform> fPlatform;
		std::unique_ptr<Kav::Runtime> fRuntime;
		lua_State* L = nullptr;
};

} // namespace

TEST_F(LinuxURLConnectionTest, AnswerAndErrorForms)
{
	LoopbackServer ok("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello");
	LoopbackServer missing("HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\nConnection: close\r\n\r\n\xff\xfe!");

	// The last argument is the stack index of the params table, or 0 when there is none.
	EXPECT_NE(nullptr, fPlatform->RequestUrl(L, ok.Url("/a").c_str(), "GET", Listener(), 0));
	ASSERT_TRUE(PumpUntil("#events == 1"));
	EXPECT_EQ("networkRequest hello 200 false", Eval("events[1].name .. ' ' .. events[1].response .. ' ' .. events[1].status .. ' ' .. tostring(events[1].isError)"));

	// A body that is not UTF-8 gives an empty response; an HTTP error status is no failure.
	fPlatform->RequestUrl(L, missing.Url("/b").c_str(), "GET", Listener(), 0);
	ASSERT_TRUE(PumpUntil("#events == 2"));
	// The expected text starts with the separating space because the response before it is empty.
	EXPECT_EQ(" 404 false", Eval("events[2].response .. ' ' .. events[2].status .. ' ' .. tostring(events[2].isError)"));

	fPlatform->RequestUrl(L, "http://127.0.0.1:1/", "GET", Listener(), 0);
	ASSERT_TRUE(PumpUntil("#events == 3"));
	// A failed connection has no status at all, unlike the 404 above.
	EXPECT_EQ("nil true", Eval("tostring(events[3].status) .. ' ' .. tostring(events[3].isError)"));
}

TEST_F(LinuxURLConnectionTest, ToFileAndTimeout)
{
	LoopbackServer ok("HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: close\r\n\r\nfile");
	fPlatform->RequestUrlToFile(L, ok.Url("/f").c_str(), "GET", Listener(), 0, "saved.txt", Kav::MPlatform::DocumentsDirectory);
	ASSERT_TRUE(PumpUntil("#events == 1"));
	std::string path = Eval("events[1].response");
	// 8 is the length of "/sandbox". The root has 22 characters, so the first 30 characters of the
	// path are compared.
	EXPECT_EQ(fRoot + "/sandbox", path.substr(0, fRoot.size() + 8));
	FILE* file = fopen(path.c_str(), "rb");
	ASSERT_NE(nullptr, file);
	// Zero-filled and larger than the four bytes expected, so the text is terminated for the
	// string comparison below.
	char text[8] = {};
	EXPECT_EQ(4u, fread(text, 1, sizeof(text), file));
	fclose(file);
	EXPECT_STREQ("file", text);

	// A listener that accepts and never answers: the request times out.
	LoopbackListener silent(1);
	luaL_dostring(L, "params = { timeout = 1, body = 'x' }");
	lua_getglobal(L, "params");
	std::string url = silent.Url("http");
	// The table has just been pushed, so lua_gettop gives its index; it must stay on the stack
	// until the call returns.
	fPlatform->RequestUrl(L, url.c_str(), "POST", Listener(), lua_gettop(L));
	lua_pop(L, 1);
	ASSERT_TRUE(PumpUntil("#events == 2"));
	EXPECT_EQ("The request timed out. true", Eval("events[2].response .. ' ' .. tostring(events[2].isError)"));
}

TEST_F(LinuxURLConnectionTest, ReachabilityReportsThroughTheNetworkTable)
{
	// Stands in for the Lua side of the network library. The event is stored whole, so the address
	// checked below is the one inside the event, not the first argument.
	luaL_dostring(L, "network = { _dispatchStatus = function(address, e) events[#events + 1] = e end }");
	std::unique_ptr<Kav::PlatformReachability> monitor(
		fPlatform->CreateReachability(Kav::LuaContext::GetContext(L)->GetHandle(), 1, "127.0.0.1"));
	EXPECT_TRUE(monitor->IsValid());
	ASSERT_TRUE(PumpUntil("#events == 1"));
	EXPECT_EQ("127.0.0.1 true", Eval("events[1].address .. ' ' .. tostring(events[1].isReachable)"));
}

// Requests that must not be sent, a body shorter than announced and a file
// name outside its directory all end in an error event.
TEST_F(LinuxURLConnectionTest, FaultsEndInErrors)
{
	// A listener never accepted from: a request sent to it would queue there.
	LoopbackListener untouched(4, SOCK_STREAM | SOCK_NONBLOCK);
	std::string url = untouched.Url("http");

	struct Case
	{
			const char* chunk;
			const char* reason;
	};
	// The doubled backslashes leave the escapes to Lua. A real NUL in the C string would cut the
	// chunk short before Lua saw it.
	const Case cases[] = {
		{ "params = { headers = { ['X-A'] = 'a\\r\\nX-Injected: 1' } }", "line break" },
		{ "params = { headers = { ['X-B\\nX-Injected'] = 'b' } }", "line break" },
		{ "params = { headers = { ['X-C'] = 'c\\0X-Injected: 1' } }", "The request header 'X-C' holds a NUL character." },
	};
	int count = 0;
	for (const Case& c : cases)
	{
		const char* chunk = c.chunk;
		luaL_dostring(L, chunk);
		lua_getglobal(L, "params");
		EXPECT_NE(nullptr, fPlatform->RequestUrl(L, url.c_str(), "GET", Listener(), lua_gettop(L))) << chunk;
		lua_pop(L, 1);
		// For the first case this expects 0 events right after the call, and the wait below then
		// expects 1.
		EXPECT_EQ(std::to_string(count), Eval("#events")) << "the error comes after the call returned";
		ASSERT_TRUE(PumpUntil(("#events == " + std::to_string(++count)).c_str())) << chunk;
		std::string expression = "events[" + std::to_string(count) + "]";
		EXPECT_EQ("true", Eval((expression + ".isError").c_str())) << chunk;
		EXPECT_NE(std::string::npos, Eval((expression + ".response").c_str()).find(c.reason)) << chunk;
	}
	EXPECT_NE(nullptr, fPlatform->RequestUrl(L, url.c_str(), "GET\r\nX-Injected: 1", Listener(), 0));
	ASSERT_TRUE(PumpUntil("#events == 4"));
	EXPECT_EQ("true", Eval("events[4].isError"));
	// The socket is non-blocking, so accept fails at once when no connection is queued. This has
	// to come before Close, after which accept would fail in any case.
	EXPECT_LT(accept(untouched.Socket(), nullptr, nullptr), 0) << "nothing was sent";
	untouched.Close();

	// The announced length does not fit in a 64-bit integer, and just three bytes follow before
	// the connection closes.
	LoopbackServer shortBody("HTTP/1.1 200 OK\r\nContent-Length: 100000000000000000000\r\nConnection: close\r\n\r\nabc");
	fPlatform->RequestUrl(L, shortBody.Url("/s").c_str(), "GET", Listener(), 0);
	ASSERT_TRUE(PumpUntil("#events == 5"));
	EXPECT_EQ("true nil", Eval("tostring(events[5].isError) .. ' ' .. tostring(events[5].status)"));

	EXPECT_EQ(nullptr, fPlatform->RequestUrlToFile(L, shortBody.Url("/f").c_str(), "GET", Listener(), 0, "../out.txt", Kav::MPlatform::DocumentsDirectory));
	// No pumping here: this refusal delivers its event before the call returns, unlike the header
	// faults above.
	EXPECT_EQ("6 true", Eval("#events .. ' ' .. tostring(events[6].isError)"));
	EXPECT_FALSE(Kav_FileExists((fRoot + "/sandbox/out.txt").c_str()));
}
