#ifndef Kav_Archive_H
#define Kav_Archive_H

#include <cstddef>
#include <cstdint>

struct Kav_Allocator;
struct lua_State;

namespace Kav
{

// The read-only resource archive ("resource.orvane-archive"): named blobs,
// mapped once and loaded straight from the mapping. The statics are the
// operations of the kob tool.
class Archive
{
	public:
		// The status of a resource that is missing or cannot be read.
		static constexpr int kResourceError = 6;
		// An entry offset with this bit set means the data tag after the previous one.
		static constexpr uint32_t kNextTagOffset = 0x80000000;

	public:
		Archive(Kav_Allocator* allocator, const char* path);
		~Archive();

		Archive(const Archive&) = delete;
		Archive& operator=(const Archive&) = delete;

	public:
		Kav_Allocator* GetAllocator() const { return fAllocator; }
		bool IsValid() const { return nullptr != fData; }

		// On success the chunk is pushed; otherwise kResourceError with the
		// message pushed (nothing when the archive could not be read).
		int LoadResource(lua_State* L, const char* name) const;

		// Runs the resource with the narg values on top of the stack as its arguments.
		int DoResource(lua_State* L, const char* name, int narg) const;

		// The package searcher: module "a.b" is the resource "a.b.lu" of the
		// archive that is the loader's upvalue (none: nothing to search). A
		// module name holding a NUL names no resource.
		static int LuaLoader(lua_State* L);

		// The searcher's work on this archive: pushes the chunk or the message
		// (the module name itself when the archive could not be read); returns 1.
		int SearchModule(lua_State* L, const char* module) const;

	public:
		// Creates the archive from the files, or updates it when it exists: a
		// file replaces the entry of its base name, the other entries remain.
		// A file that cannot be read is left out (and the result is false).
		static bool Serialize(const char* archivePath, int count, const char* const paths[]);

		// Extracts every data tag into directory; returns the number of data
		// tags handled. failures, when given, counts what could not be done.
		static int Deserialize(const char* directory, const char* archivePath, int* failures = nullptr);

		// Prints each entry's size and name to standard output.
		static bool List(const char* archivePath);

	private:
		struct Entry
		{
				uint32_t fKind;
				uint32_t fOffset; // top bit set: the data tag after the previous one
				const char* fName;
		};

		void ReadIndex();

	private:
		Kav_Allocator* fAllocator;
		Entry* fEntries;
		uint32_t fNumEntries;
		const uint8_t* fData;
		size_t fDataLength;
};

} // namespace Kav

#endif
