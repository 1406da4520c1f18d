/*
 * Checks what a Lua library reports about itself with and without metadata. BareLibrary sets none
 * and shows the defaults; NamedLibrary hands over its metadata while being constructed.
 */
#include "OrvaneLuaLibrary.h"

#include <gtest/gtest.h>

namespace
{

class BareLibrary : public Orvane::LuaLibrary
{
};

class NamedLibrary : public Orvane::LuaLibrary
{
	public:
		NamedLibrary(const char* name, const char* publisherId)
		{
			SetMetadata(new Orvane::LuaLibraryMetadata(name, publisherId, 2, 5));
		}
};

} // namespace

TEST(LuaLibrary, DefaultsWithoutMetadata)
{
	BareLibrary library;
	EXPECT_EQ(nullptr, library.GetName());
	EXPECT_STREQ(Orvane::LuaLibrary::kDefaultPublisherId, library.GetPublisherId());
	EXPECT_STREQ(ORVANE_PUBLISHER_ID, Orvane::LuaLibrary::kDefaultPublisherId) << "the build's one publisher id";
	EXPECT_EQ(0, library.GetVersion());
	EXPECT_EQ(0, library.GetRevision());
	EXPECT_EQ(nullptr, library.GetFactory());
	EXPECT_EQ(nullptr, library.GetFunctions());
}

TEST(LuaLibrary, MetadataCopiesAndKeepsNulls)
{
	char name[] = "plugin.x";
	NamedLibrary library(name, nullptr);
	// Changing the caller's buffer shows that the name was copied. The null publisher id stays
	// null: the default id stands in for missing metadata, not for a null field within it.
	name[0] = 'P';
	EXPECT_STREQ("plugin.x", library.GetName());
	EXPECT_EQ(nullptr, library.GetPublisherId());
	EXPECT_EQ(2, library.GetVersion());
	EXPECT_EQ(5, library.GetRevision());
}
