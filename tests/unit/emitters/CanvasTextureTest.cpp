/*
 * Checks how the texture factory names, shares and lets go of canvas textures. A canvas can be
 * found by name while something holds it, either a caller's SharedPtr or the factory's own Retain,
 * and asking for a live name returns the same object.
 */
#include "../display/DisplayTestSupport.h"

#include "Kav_TextureFactory.h"
#include "Kav_TextureResource.h"

#include "Kav_Texture.h"

using namespace Kav;
using DisplayTest::DisplayFixture;

namespace
{

class CanvasTextureTest : public DisplayFixture
{
	protected:
		TextureFactory& Factory() { return GetDisplay().GetTextureFactory(); }
};

} // namespace

TEST_F(CanvasTextureTest, NamedCanvasIsMadeOnceAndDrawsIntoFourBytes)
{
	SharedPtr<TextureResource> canvas = Factory().CreateCanvas("orvane://FBOgo_test", 64, 32, true, 20.0f, 10.0f);
	ASSERT_TRUE(canvas.NotNull());
	EXPECT_EQ(TextureResource::kTypeCanvas, canvas->GetType());
	EXPECT_EQ("orvane://FBOgo_test", canvas->GetName());
	ASSERT_NE(nullptr, canvas->GetTexture());
	EXPECT_EQ(Texture::kRGBA, canvas->GetTexture()->GetFormat()) << "a mask canvas still has four bytes";
	EXPECT_EQ(64u, canvas->GetTexture()->GetWidth());
	EXPECT_EQ(32u, canvas->GetTexture()->GetHeight());

	SharedPtr<TextureResource> again = Factory().CreateCanvas("orvane://FBOgo_test", 8, 8, false, 1.0f, 1.0f);
	EXPECT_EQ(canvas, again) << "a live name gives the existing canvas";
	EXPECT_EQ(64u, again->GetTexture()->GetWidth()) << "its size is not changed";
	// The general lookup by name must also reach the live canvas.
	EXPECT_EQ(canvas, Factory().FindOrLoad("orvane://FBOgo_test", TextureFactory::kVirtualTextures, 0, false));
}

TEST_F(CanvasTextureTest, ReleasingCanvasesKeepsThoseStillInUse)
{
	SharedPtr<TextureResource> held = Factory().CreateCanvas("orvane://FBOgo_held", 4, 4, false, 4.0f, 4.0f);
	Factory().Retain(held);
	// The temporary pointer ends with this statement, so the factory's retained reference is what
	// keeps this canvas alive.
	Factory().Retain(Factory().CreateCanvas("orvane://FBOgo_dropped", 4, 4, false, 4.0f, 4.0f));
	ASSERT_TRUE(Factory().Find("orvane://FBOgo_dropped").NotNull()) << "retained by name";

	// Drops the factory's references only: the unheld canvas disappears, while the local pointer
	// still keeps the other one.
	Factory().ReleaseByType(TextureResource::kTypeCanvas);
	EXPECT_TRUE(Factory().Find("orvane://FBOgo_dropped").IsNull());
	EXPECT_EQ(held, Factory().Find("orvane://FBOgo_held")) << "a holder keeps it alive";
}
