#ifndef Kav_PlatformData_H
#define Kav_PlatformData_H

#include "Kav_RefCountedObject.h"

#include <stddef.h>

struct lua_State;

namespace Kav
{

// A readable blob of bytes from the platform. Lua reads it through a reader
// function that returns the next chunk on each call.
class PlatformData : public RefCountedObject
{
	public:
		typedef RefCountedObject Super;

		enum
		{
			kSeekSet = 0,
			kSeekCurrent = 1,
			kSeekEnd = 2
		};

		// The largest chunk the Lua reader returns.
		enum
		{
			kReaderChunkSize = 2048
		};

	public:
		// Registers the "PlatformData" metatable, whose __gc deletes the blob.
		static void Initialize(lua_State* L);
		// Pushes a reader function that owns data and returns its next chunk as
		// a string per call, then nothing at the end; nil for null data.
		static int Push(PlatformData* data, lua_State* L);

	public:
		// The next bytes, at most maximum of them (count says how many); null
		// and 0 at the end.
		virtual const void* Read(size_t maximum, size_t& count) = 0;
		// Origin kSeekSet puts the position at offset, kSeekCurrent moves it by
		// offset, kSeekEnd puts it at the end.
		virtual void Seek(int origin, long offset) = 0;
		virtual size_t GetSize() const = 0;
};

} // namespace Kav

#endif
