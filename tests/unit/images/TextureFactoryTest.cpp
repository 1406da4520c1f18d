/*
 * Exercises how textures are shared, keyed, retained and counted, against a platform whose files
 * are a map and whose lookups and decodes are counted. A test edits fFiles, asks the factory for a
 * texture and reads the counters to tell a shared answer from a new lookup or decode. A texture
 * lives only while something holds it, so the tests assign an empty SharedPtr to end one before
 * they expect its name to be dead.
 */
#include "TestPlatform.h"

#include "Kav_BitmapPaint.h"
#include "Kav_BufferBitmap.h"
#include "Kav_Display.h"
#include "Kav_FilePath.h"
#include "Kav_Runtime.h"
#include "Kav_TextureFactory.h"
#include "Kav_TextureResource.h"

#include "Kav_Texture.h"

#include <gtest/gtest.h>

#include <string.h>

#include <map>
#include <memory>
#include <string>

using namespace Kav;

namespace
{

// Files exist where the test says; each CreateBitmap is counted and gives a
// 4x2 bitmap: one-byte when a mask was asked for, except for the ball,
// which stays a colour image.
class ImagePlatform : public TestPlatform
{
	public:
		virtual void PathForFile(const char* filename, int baseDir, unsigned int flags, String& result) const override
		{
			++fLookupCount;
			// A null filename is looked up as the empty name. Without an entry the result stays as
			// the caller passed it, which is how a missing file shows.
			auto entry = fFiles.find(filename ? filename : "");
			if (entry != fFiles.end())
			{
				result.Set(entry->second.c_str());
			}
		}

		virtual PlatformBitmap* CreateBitmap(const char* path, bool isMask) const override
		{
			++fDecodeCount;
			fLastPath = path;
			// The match is on the path, so /game/ball-changed.png is a ball too. A ball asked for
			// as a mask still comes back as premultiplied RGBA, which gives the paint test its
			// wrong format.
			bool isBall = strstr(path, "ball") != nullptr;
			PlatformBitmap::Format format = isMask && !isBall ? PlatformBitmap::kMask : PlatformBitmap::kPremultipliedRGBA;
			return new BufferBitmap(GetAllocator(), 4, 2, format, PlatformBitmap::kUp);
		}

		std::map<std::string, std::string> fFiles;
		// Mutable because the overrides that record into these are const.
		mutable int fLookupCount = 0;
		mutable int fDecodeCount = 0;
		mutable std::string fLastPath;
};

class TextureFactoryTest : public testing::Test
{
	protected:
		TextureFactoryTest() :
			fRuntime(fPlatform)
		{
			fPlatform.fFiles["ball.png"] = "/game/ball.png";
			fPlatform.fFiles["mask.png"] = "/game/mask.png";
		}

		TextureFactory& Factory() { return fRuntime.GetDisplay().GetTextureFactory(); }

	protected:
		// Declared before fRuntime, which is constructed from it; members are destroyed in reverse
		// order, so the runtime also goes first.
		ImagePlatform fPlatform;
		Runtime fRuntime;
};

} // namespace

TEST_F(TextureFactoryTest, OneFileIsOneResourceWhileHeldAndIsDecodedAgainAfter)
{
	SharedPtr<TextureResource> first = Factory().FindOrLoad("ball.png", MPlatform::ResourceDirectory, 0, false);
	ASSERT_TRUE(first.NotNull());
	EXPECT_EQ("/game/ball.png", first->GetName());
	EXPECT_EQ(first, Factory().FindOrLoad("ball.png", MPlatform::ResourceDirectory, 0, false));
	// With kVirtualTextures the filename is the name of a live texture, here the path the first
	// call resolved to, so the same resource comes back and the decode count stays at 1.
	EXPECT_EQ(first, Factory().FindOrLoad("/game/ball.png", TextureFactory::kVirtualTextures, 0, false));
	EXPECT_EQ(1, fPlatform.fDecodeCount);

	// This was the last strong reference. The factory does not keep the texture alive by itself,
	// so the name is dead at once and the next request decodes a second time.
	first = SharedPtr<TextureResource>();
	EXPECT_TRUE(Factory().Find("/game/ball.png").IsNull());
	EXPECT_TRUE(Factory().FindOrLoad("ball.png", MPlatform::ResourceDirectory, 0, false).NotNull());
	EXPECT_EQ(2, fPlatform.fDecodeCount);
}

// A resource-directory name that gave a live texture gives it again without
// a lookup; once the texture is gone the file is looked for anew, so a file
// removed or changed meanwhile is seen. Names in the directories a game
// writes to are looked for every time.
TEST_F(TextureFactoryTest, ResourceNamesAreLookedUpOnceWhileTheirTextureLives)
{
	SharedPtr<TextureResource> first = Factory().FindOrLoad("ball.png", MPlatform::ResourceDirectory, 0, false);
	ASSERT_TRUE(first.NotNull());
	for (int i = 0; i < 3; i++)
	{
		// The first call passed no flags, yet this one gets the same texture: the full resolution
		// flag does not set a live image apart.
		EXPECT_EQ(first, Factory().FindOrLoad("ball.png", MPlatform::ResourceDirectory, TextureFactory::kFullResolutionFlag, false));
	}
	EXPECT_EQ(1, fPlatform.fLookupCount);
	EXPECT_EQ(1, fPlatform.fDecodeCount);

	// A mask of the same name is a texture of its own, found by its own lookup.
	SharedPtr<TextureResource> mask = Factory().FindOrLoad("ball.png", MPlatform::ResourceDirectory, 2, true);
	EXPECT_NE(first, mask);
	EXPECT_EQ(2, fPlatform.fLookupCount);

	// Changed on disk: the next texture is decoded from it.
	first = SharedPtr<TextureResource>();
	fPlatform.fFiles["ball.png"] = "/game/ball-changed.png";
	SharedPtr<TextureResource> second = Factory().FindOrLoad("ball.png", MPlatform::ResourceDirectory, 0, false);
	ASSERT_TRUE(second.NotNull());
	EXPECT_EQ("/game/ball-changed.png", second->GetName());
	// One decode each for the first ball, its mask and the changed ball.
	EXPECT_EQ(3, fPlatform.fDecodeCount);

	// Removed: found while its texture lives, not after.
	fPlatform.fFiles.erase("ball.png");
	EXPECT_EQ(second, Factory().FindOrLoad("ball.png", MPlatform::ResourceDirectory, 0, false));
	second = SharedPtr<TextureResource>();
	EXPECT_TRUE(Factory().FindOrLoad("ball.png", MPlatform::ResourceDirectory, 0, false).IsNull());

	fPlatform.fFiles["save.png"] = "/documents/save.png";
	SharedPtr<TextureResource> saved = Factory().FindOrLoad("save.png", MPlatform::DocumentsDirectory, 0, false);
	ASSERT_TRUE(saved.NotNull());
	int lookups = fPlatform.fLookupCount;
	EXPECT_EQ(saved, Factory().FindOrLoad("save.png", MPlatform::DocumentsDirectory, 0, false));
	EXPECT_EQ(lookups + 1, fPlatform.fLookupCount);
	fPlatform.fFiles.erase("save.png");
	// saved still holds the texture here, but the lookup comes first and finds no file, so nothing
	// is returned. The ball above, a resource-directory name, was still given out after its file
	// had gone.
	EXPECT_TRUE(Factory().FindOrLoad("save.png", MPlatform::DocumentsDirectory, 0, false).IsNull());
}

TEST_F(TextureFactoryTest, MissingFilesAndDeadNamesGiveNothing)
{
	EXPECT_TRUE(Factory().FindOrLoad("nope.png", MPlatform::ResourceDirectory, 0, false).IsNull());
	// No texture has been loaded in this test, so the path names nothing live, and a virtual name
	// is not decoded from disk instead.
	EXPECT_TRUE(Factory().FindOrLoad("/game/ball.png", TextureFactory::kVirtualTextures, 0, false).IsNull());
	EXPECT_TRUE(Factory().FindOrLoad(nullptr, MPlatform::ResourceDirectory, 0, false).IsNull());
	EXPECT_EQ(0, fPlatform.fDecodeCount);
}

// One file used as image and as mask must give two textures of their own.
TEST_F(TextureFactoryTest, MaskAndImageOfOneFileAreKeyedApart)
{
	SharedPtr<TextureResource> image = Factory().FindOrLoad("mask.png", MPlatform::ResourceDirectory, 0, false);
	SharedPtr<TextureResource> mask = Factory().FindOrLoad(FilePath("mask.png", MPlatform::ResourceDirectory), 2, true);
	ASSERT_TRUE(image.NotNull() && mask.NotNull());
	EXPECT_NE(image, mask);
	EXPECT_EQ(PlatformBitmap::kPremultipliedRGBA, image->GetBitmap()->GetFormat());
	EXPECT_EQ(PlatformBitmap::kMask, mask->GetBitmap()->GetFormat());
	EXPECT_TRUE(mask->GetBitmap()->IsProperty(PlatformBitmap::kFullResolution));
	EXPECT_EQ(mask, Factory().FindOrLoad(FilePath("mask.png", MPlatform::ResourceDirectory), 2, true));
}

TEST_F(TextureFactoryTest, BitmapPaintsRefuseTheWrongFormat)
{
	fPlatform.fFiles["m.png"] = "/game/m.png";
	std::unique_ptr<BitmapPaint> fill(BitmapPaint::NewBitmap(fRuntime.GetDisplay(), "ball.png", MPlatform::ResourceDirectory, 0));
	ASSERT_TRUE(fill != nullptr);
	EXPECT_EQ(4u, fill->GetWidth());
	EXPECT_EQ(fill->GetBitmap(), fill->GetTextureResource()->GetBitmap());
	// The ball decodes to RGBA even when a mask is asked for, so no paint is made. m.png below
	// decodes to the one-byte mask format and is accepted.
	EXPECT_EQ(nullptr, BitmapPaint::NewBitmap(fRuntime.GetDisplay(), FilePath("ball.png", MPlatform::ResourceDirectory), 2, true));
	std::unique_ptr<BitmapPaint> mask(BitmapPaint::NewBitmap(fRuntime.GetDisplay(), FilePath("m.png", MPlatform::ResourceDirectory), 2, true));
	ASSERT_TRUE(mask != nullptr);
}

TEST_F(TextureFactoryTest, ReleaseByTypeDropsOnlyThatType)
{
	SharedPtr<TextureResource> image = Factory().FindOrLoad("ball.png", MPlatform::ResourceDirectory, 0, false);
	WeakPtr<TextureResource> weak(image);
	// Retaining makes the factory a holder, so the texture outlives the test's own reference. The
	// weak pointer shows when it ends without keeping it alive.
	Factory().Retain(image);
	image = SharedPtr<TextureResource>();
	EXPECT_TRUE(weak.IsValid());

	Factory().ReleaseByType(TextureResource::kTypeCanvas);
	EXPECT_TRUE(weak.IsValid());
	Factory().ReleaseByType(TextureResource::kTypeImage);
	EXPECT_FALSE(weak.IsValid());

	image = Factory().FindOrLoad("ball.png", MPlatform::ResourceDirectory, 0, false);
	weak = image;
	Factory().Retain(image);
	image = SharedPtr<TextureResource>();
	// Release goes by the texture's name, which is the resolved path and not the "ball.png" it was
	// asked for with.
	Factory().Release("/game/ball.png");
	EXPECT_FALSE(weak.IsValid());
}

// Only textures made while main is loaded count; one made before never
// takes anything off the tally.
TEST_F(TextureFactoryTest, TallyCountsOnlyWhatItAdded)
{
	// Made before main counts as loaded, so the tally stays at 0 although the texture exists.
	SharedPtr<TextureResource> early = Factory().GetDefault();
	EXPECT_EQ(0u, Factory().GetTextureMemoryUsed());

	fRuntime.SetProperty(Runtime::kIsMainLoaded, true);
	SharedPtr<TextureResource> image = Factory().FindOrLoad("ball.png", MPlatform::ResourceDirectory, 0, false);
	// The ball is 4x2 pixels of 4 bytes each, 32 bytes in all.
	EXPECT_EQ(4u * 2u * 4u, Factory().GetTextureMemoryUsed());
	// Its size was never added, so its end must leave the ball's 32 bytes as they are.
	early = SharedPtr<TextureResource>();
	EXPECT_EQ(32u, Factory().GetTextureMemoryUsed());
	image = SharedPtr<TextureResource>();
	EXPECT_EQ(0u, Factory().GetTextureMemoryUsed());
	fRuntime.SetProperty(Runtime::kIsMainLoaded, false);
}

TEST_F(TextureFactoryTest, BitmapsAndRenderTargets)
{
	BufferBitmap* bitmap = new BufferBitmap(fPlatform.GetAllocator(), 2, 2, PlatformBitmap::kRGBA, PlatformBitmap::kUp);
	SharedPtr<TextureResource> cached = Factory().FindOrCreateFromBitmap(bitmap, true);
	ASSERT_TRUE(cached.NotNull());
	// The same bitmap object gives the same texture again, and that texture can also be found by
	// its name.
	EXPECT_EQ(cached, Factory().FindOrCreateFromBitmap(bitmap, true));
	EXPECT_EQ(cached, Factory().Find(cached->GetName()));
	EXPECT_TRUE(Factory().FindOrCreateFromBitmap(nullptr, true).IsNull());

	// The last argument decides whether the target gets a bitmap: true gives one in the texture's
	// own format, while the false in the last check leaves it null. The single wrap argument is
	// expected to reach wrapY.
	SharedPtr<TextureResource> target = Factory().Create(16, 8, Texture::kABGR, Texture::kLinear, Texture::kRepeat, true);
	ASSERT_TRUE(target.NotNull());
	EXPECT_TRUE(target->GetName().empty());
	EXPECT_EQ(16u, target->GetTexture()->GetWidth());
	EXPECT_EQ(Texture::kRepeat, target->GetTexture()->GetWrapY());
	ASSERT_NE(nullptr, target->GetBitmap());
	EXPECT_EQ(PlatformBitmap::kABGR, target->GetBitmap()->GetFormat());
	EXPECT_EQ(nullptr, Factory().Create(4, 4, Texture::kRGBA, Texture::kLinear, Texture::kClampToEdge, false)->GetBitmap());
}
