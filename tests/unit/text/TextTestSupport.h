/*
 * Gives each text test a fresh temporary folder with a Linux platform over it, and a way to
 * measure what was drawn. SetUp makes the folders before the platform that is pointed at them, the
 * helpers hand fonts and bitmaps to the caller as owner, and Ink reduces a mask bitmap to its
 * inked extent and brightness.
 */
#ifndef TextTestSupport_H
#define TextTestSupport_H

#include "Kav_File.h"
#include "Kav_LinuxPlatform.h"
#include "Kav_PlatformBitmap.h"
#include "Kav_PlatformFont.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

// A Linux platform over a fresh game folder, with helpers to render text.
class TextTest : public ::testing::Test
{
	protected:
		void SetUp() override
		{
			// A writable array, since the call fills in the name that fRoot copies afterwards.
			char name[] = "/tmp/orvane-text-XXXXXX";
			ASSERT_NE(nullptr, Kav_MakeTempDirectory(name));
			fRoot = name;
			fGame = fRoot + "/game";
			ASSERT_TRUE(Kav_MakeDirectory(fGame.c_str()));

			Kav::LinuxPlatform::Settings settings;
			settings.resourceDirectory = fGame;
			settings.sandboxDirectory = fRoot + "/sandbox";
			fPlatform.reset(new Kav::LinuxPlatform(settings));
		}

		void TearDown() override
		{
			// The platform goes first, while the folders it was given still exist.
			fPlatform.reset();
			Kav_DeleteDirectory(fRoot.c_str());
		}

		// Ends a death test's child: it ran its own set-up but never runs its
		// tear-down, so it removes its own folder first.
		[[noreturn]] void ExitChild(int status)
		{
			Kav_DeleteDirectory(fRoot.c_str());
			fflush(nullptr);
			exit(status);
		}

		std::unique_ptr<Kav::PlatformFont> SystemFont(float size)
		{
			return std::unique_ptr<Kav::PlatformFont>(fPlatform->CreateSystemFont(0, size));
		}

		std::unique_ptr<Kav::PlatformBitmap> Render(
			const char* text, const Kav::PlatformFont* font, int width = 0, int height = 0,
			const char* alignment = "left", float* baselineOffset = nullptr)
		{
			// A local takes the offset, so a caller who has no use for it may pass null.
			float offset = 0.0f;
			Kav::PlatformBitmap* bitmap = fPlatform->CreateTextBitmap(text, font, width, height, alignment, offset);
			if (baselineOffset) { *baselineOffset = offset; }
			return std::unique_ptr<Kav::PlatformBitmap>(bitmap);
		}

	protected:
		std::string fRoot;
		std::string fGame;
		std::unique_ptr<Kav::LinuxPlatform> fPlatform;
};

// Where a mask bitmap is inked (pixels above half coverage).
struct Ink
{
		int count = 0;
		int brightest = 0;
		int left = -1;
		int right = -1;
		int top = -1;
		int bottom = -1;

		static Ink Of(Kav::PlatformBitmap& bitmap)
		{
			Ink ink;
			const unsigned char* bits = (const unsigned char*)bitmap.GetBits(nullptr);
			int width = (int)bitmap.Width();
			int height = (int)bitmap.Height();
			for (int y = 0; bits && y < height; y++)
			{
				for (int x = 0; x < width; x++)
				{
					int value = bits[y * width + x];
					// Taken before the threshold, so a faint bitmap can have a brightest value
					// above 0 and still a count of 0.
					ink.brightest = value > ink.brightest ? value : ink.brightest;
					if (value <= 128) { continue; }

					ink.count++;
					ink.left = ink.left < 0 || x < ink.left ? x : ink.left;
					ink.right = x > ink.right ? x : ink.right;
					// Rows run from the top down: the first inked row is the top and the latest
					// the bottom.
					ink.top = ink.top < 0 ? y : ink.top;
					ink.bottom = y;
				}
			}
			return ink;
		}
};

#endif
