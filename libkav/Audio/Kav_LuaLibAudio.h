#ifndef Kav_LuaLibAudio_H
#define Kav_LuaLibAudio_H

struct lua_State;

namespace Kav
{

// The Lua library "audio": sounds and streams played on the audio player's
// channels. Lua channels are the mixer's plus 1 (0 means none); counts the
// player reports as failures (negative) come back as 0 or false. Misuse is
// logged and answered with 0 or nothing; a handle that names no loaded sound
// raises an error. Without an audio player every function does nothing and
// returns nothing.
class LuaLibAudio
{
	public:
		// Registers audio (and its metatable "metatable.audio"), then opens al.
		static int Open(lua_State* L);

	public:
		static int loadSound(lua_State* L);
		static int loadStream(lua_State* L);
		static int dispose(lua_State* L);
		static int play(lua_State* L);
		static int pause(lua_State* L);
		static int resume(lua_State* L);
		static int stop(lua_State* L);
		static int stopWithDelay(lua_State* L);
		static int setVolume(lua_State* L);
		static int getVolume(lua_State* L);
		static int setMaxVolume(lua_State* L);
		static int getMaxVolume(lua_State* L);
		static int setMinVolume(lua_State* L);
		static int getMinVolume(lua_State* L);
		static int fadeOut(lua_State* L);
		static int fade(lua_State* L);
		static int reserveChannels(lua_State* L);
		static int findFreeChannel(lua_State* L);
		static int getSourceFromChannel(lua_State* L);
		static int getChannelFromSource(lua_State* L);
		static int getDuration(lua_State* L);
		static int seek(lua_State* L);
		static int rewind(lua_State* L);
		static int isChannelActive(lua_State* L);
		static int isSourceActive(lua_State* L);
		static int isChannelPlaying(lua_State* L);
		static int isSourcePlaying(lua_State* L);
		static int isChannelPaused(lua_State* L);
		static int isSourcePaused(lua_State* L);
		static int countFreeChannels(lua_State* L);
		static int countUnreservedFreeChannels(lua_State* L);
		static int countUsedChannels(lua_State* L);
		static int countUnreservedUsedChannels(lua_State* L);
		static int countTotalChannels(lua_State* L);
		static int countReservedChannels(lua_State* L);
		static int setSessionProperty(lua_State* L);
		static int getSessionProperty(lua_State* L);

		static int __index(lua_State* L);
};

} // namespace Kav

#endif
