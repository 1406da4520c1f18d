#ifndef RuntimeTestSupport_H
#define RuntimeTestSupport_H

#include "Kav_LinuxPlatform.h"
#include "Kav_MRuntimeDelegate.h"
#include "Kav_Runtime.h"
#include "Kav_String.h"
#include "Kav_Time.h"

#include "lua.h"
#include "lauxlib.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

namespace RuntimeTest
{

// A LinuxPlatform that counts the calls the runtime makes of it.
class CountingPlatform : public Kav::LinuxPlatform
{
	public:
		CountingPlatform(const Settings& settings) :
			LinuxPlatform(settings) {}

		virtual void BeginRuntime(const Kav::Runtime& runtime) const override
		{
			++fBegins;
			++fDepth;
		}
		virtual void EndRuntime(const Kav::Runtime& runtime) const override
		{
			++fEnds;
			--fDepth;
		}
		virtual void Suspend() const override { ++fSuspends; }
		virtual void Resume() const override { ++fResumes; }

		// With fHidesArchive the platform knows of no archive, as for an
		// application bundle without one.
		virtual void PathForFile(const char* filename, int baseDir, unsigned int flags, Kav::String& result) const override
		{
			if (fHidesArchive && Kav::MPlatform::SystemResourceDirectory == baseDir)
			{
				result.Set(nullptr);
				return;
			}
			LinuxPlatform::PathForFile(filename, baseDir, flags, result);
		}

		bool fHidesArchive = false;

		mutable int fBegins = 0;
		mutable int fEnds = 0;
		mutable int fDepth = 0;
		mutable int fSuspends = 0;
		mutable int fResumes = 0;
};

// Records the hooks in the order the runtime calls them.
class RecordingDelegate : public Kav::MRuntimeDelegate
{
	public:
		virtual void DidInitLuaLibraries(const Kav::Runtime&) override { Add("DidInitLuaLibraries"); }
		virtual void WillLoadMain(const Kav::Runtime&) override { Add("WillLoadMain"); }
		virtual void DidLoadMain(const Kav::Runtime&) override { Add("DidLoadMain"); }
		virtual void DidLoadConfig(const Kav::Runtime&, lua_State*) override { Add("DidLoadConfig"); }
		virtual void InitializeConfig(const Kav::Runtime&, lua_State*) override { Add("InitializeConfig"); }
		virtual void DidInitDisplay(const Kav::Runtime&, lua_State* L) override
		{
			Add("DidInitDisplay");
			// The content table the display was initialised with is on top.
			lua_getfield(L, -1, "width");
			fContentWidth = lua_isnumber(L, -1) ? (int)lua_tointeger(L, -1) : -1;
			lua_getfield(L, -2, "height");
			fContentHeight = lua_isnumber(L, -1) ? (int)lua_tointeger(L, -1) : -1;
			lua_pop(L, 2);
		}
		virtual void WillSuspend(const Kav::Runtime&) override { Add("WillSuspend"); }
		virtual void DidSuspend(const Kav::Runtime&) override { Add("DidSuspend"); }
		virtual void WillResume(const Kav::Runtime&) override { Add("WillResume"); }
		virtual void DidResume(const Kav::Runtime&) override { Add("DidResume"); }
		virtual void WillDestroy(const Kav::Runtime&) override { Add("WillDestroy"); }

		std::string Calls() const
		{
			std::string result;
			for (const std::string& call : fCalls) { result += (result.empty() ? "" : ",") + call; }
			return result;
		}

		std::vector<std::string> fCalls;
		int fContentWidth = -1;
		int fContentHeight = -1;

	private:
		void Add(const char* call) { fCalls.push_back(call); }
};

// A game folder in a fresh temporary directory, a platform over it, a runtime,
// and the virtual clock (milliseconds, starting at 0).
class RuntimeFixture : public ::testing::Test
{
	protected:
		void SetUp() override
		{
			char name[] = "/tmp/orvane-runtime-test-XXXXXX";
			ASSERT_NE(nullptr, mkdtemp(name));
			fDirectory = name;
			sClockMS = 0;
			Kav_SetAbsoluteTimeSource(&VirtualClock, nullptr);
		}

		void TearDown() override
		{
			fRuntime.reset();
			fPlatform.reset();
			Kav_SetAbsoluteTimeSource(nullptr, nullptr);
			std::string command = "rm -rf '" + fDirectory + "'";
			ASSERT_EQ(0, system(command.c_str()));
		}

		void WriteFile(const std::string& name, const std::string& text)
		{
			std::ofstream(fDirectory + "/" + name) << text;
		}

		// A runtime over the folder's Lua files, or over its archive.
		void MakeRuntime(bool useLuaFiles = true, uint16_t properties = 0)
		{
			Kav::LinuxPlatform::Settings settings;
			settings.resourceDirectory = fDirectory;
			settings.sandboxDirectory = fDirectory + "/sandbox";
			settings.appId = "com.example.test";
			fPlatform.reset(new CountingPlatform(settings));
			fRuntime.reset(new Kav::Runtime(*fPlatform));
			fRuntime->SetDelegate(&fDelegate);
			fRuntime->SetProperty(Kav::Runtime::kNoImmediateFrame, true);
			fRuntime->SetProperty(Kav::Runtime::kUseLuaFiles, useLuaFiles);
			fRuntime->SetProperty(properties, true);
		}

		int Load(const Kav::Runtime::LoadParameters& parameters = Kav::Runtime::LoadParameters())
		{
			return fRuntime->LoadApplication(parameters);
		}

		// Loads, begins the run loop and runs the first frame (main.lua).
		void Start()
		{
			ASSERT_EQ(Kav::Runtime::kLoadSuccess, Load());
			fRuntime->BeginRunLoop();
			Frame();
		}

		void Frame()
		{
			(*fRuntime)();
			sClockMS += fRuntime->GetFrameInterval();
		}

		// The value of a Lua expression as a string ("nil" for nil).
		std::string Eval(const std::string& expression)
		{
			lua_State* L = fRuntime->GetL();
			std::string chunk = "return tostring(" + expression + ")";
			if (luaL_dostring(L, chunk.c_str()) != 0)
			{
				std::string message = lua_tostring(L, -1);
				lua_pop(L, 1);
				return "error: " + message;
			}
			std::string result = lua_tostring(L, -1);
			lua_pop(L, 1);
			return result;
		}

		static uint64_t VirtualClock(void*) { return sClockMS * 1000000ull; }

	protected:
		static inline uint64_t sClockMS = 0;
		std::string fDirectory;
		RecordingDelegate fDelegate;
		std::unique_ptr<CountingPlatform> fPlatform;
		std::unique_ptr<Kav::Runtime> fRuntime;
};

} // namespace RuntimeTest

#endif
