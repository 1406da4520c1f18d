#ifndef Kav_LuaLibMedia_H
#define Kav_LuaLibMedia_H

#include "Kav_LuaDirectory.h"

struct lua_State;

namespace Kav
{

class String;

// The Lua library "media": event sounds, the one streamed sound, full-screen
// video, photo and video pickers and the audio recorder. The work is the
// platform's; this checks arguments and hands them over.
class LuaLibMedia : public LuaDirectory
{
	public:
		static int Open(lua_State* L);

	private:
		static int playEventSound(lua_State* L);
		static int newEventSound(lua_State* L);
		static int playSound(lua_State* L);
		static int pauseSound(lua_State* L);
		static int stopSound(lua_State* L);
		static int getSoundVolume(lua_State* L);
		static int setSoundVolume(lua_State* L);
		static int playVideo(lua_State* L);
		static int show(lua_State* L);
		static int save(lua_State* L);
		static int hasSource(lua_State* L);
		static int capturePhoto(lua_State* L);
		static int captureVideo(lua_State* L);
		static int selectPhoto(lua_State* L);
		static int selectVideo(lua_State* L);
		static int newRecording(lua_State* L);
};

} // namespace Kav

#endif
