#ifndef StageDrawSupport_H
#define StageDrawSupport_H

#include "../renderer/RendererTestSupport.h"
#include "DisplayTestSupport.h"

#include <stddef.h>

namespace DisplayTest
{

// A runtime whose display is initialized and draws its stage through a
// renderer that writes down what it is asked (no GL context): what objects
// drawing from shared pages (texts, kept effect results) cost is read as
// the draws and texture binds of a frame. Platform is the test platform,
// one that makes text bitmaps for instance.
template <class Platform = Kav::TestPlatform>
class StageDrawFixture : public testing::Test
{
	protected:
		StageDrawFixture() :
			fRuntime(fPlatform)
		{
			GetDisplay().Initialize(fRuntime.GetL(), 0, 0);
		}

		Kav::Display& GetDisplay() { return fRuntime.GetDisplay(); }

		// Draws the stage, then swaps (the GPU objects of the frame come to
		// be): the draws recorded, and through textureBinds the textures bound.
		size_t Draw(size_t* textureBinds = nullptr)
		{
			Kav::Matrix identity;
			Kav::StageObject& stage = *GetDisplay().GetStage();
			stage.UpdateTransform(identity);
			stage.Prepare(GetDisplay());
			fRenderer.Begin();
			stage.Draw(fRenderer);
			fRenderer.EndFrame();
			size_t draws = fRenderer.Back().Named("draw").size();
			if (textureBinds)
			{
				*textureBinds = fRenderer.Back().Named("bindTexture").size();
			}
			fRenderer.Swap();
			return draws;
		}

		Platform fPlatform;
		// Outlives the display: the dying pages and geometries queue their
		// GPU objects with it.
		RendererTest::TestRenderer fRenderer;
		Kav::Runtime fRuntime;
};

} // namespace DisplayTest

#endif
