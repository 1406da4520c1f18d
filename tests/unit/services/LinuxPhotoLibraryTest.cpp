/*
 * Saves a small generated PNG through a LinuxPlatform rooted in a fresh temporary directory, then
 * looks at the file system to see which names were taken. The sandbox lies inside that directory,
 * so the one delete at the end removes the source image and the saved pictures together.
 */
#include "Kav_File.h"
#include "Kav_LinuxPNG.h"
#include "Kav_LinuxPlatform.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace
{

bool
Exists(const std::string& path)
{
	struct stat info;
	return stat(path.c_str(), &info) == 0;
}

} // namespace

// The photo library of the desktop is the sandbox's Pictures folder: each
// saved picture gets the next free name, and what cannot be saved answers
// false.
TEST(LinuxPhotoLibraryTest, SavesPicturesIntoThePicturesFolder)
{
	char name[] = "/tmp/orvane-pictures-XXXXXX";
	ASSERT_NE(nullptr, Kav_MakeTempDirectory(name));
	const std::string root = name;

	Kav::LinuxPlatform::Settings settings;
	settings.resourceDirectory = root;
	settings.sandboxDirectory = root + "/sandbox";
	Kav::LinuxPlatform platform(settings);

	const std::string image = root + "/red.png";
	std::vector<uint8_t> pixels(4 * 4 * 4, 0xff);
	// The last argument is the row stride in bytes: 4 pixels of 4 bytes make 16.
	ASSERT_TRUE(Kav_WritePNG(image.c_str(), 4, 4, pixels.data(), 16));

	EXPECT_TRUE(platform.SaveImageToPhotoLibrary(image.c_str()));
	// Saving the same file again makes a second picture, not a replacement.
	EXPECT_TRUE(platform.SaveImageToPhotoLibrary(image.c_str()));
	EXPECT_TRUE(Exists(platform.GetPicturesDirectory() + "/IMG_0001.png"));
	EXPECT_TRUE(Exists(platform.GetPicturesDirectory() + "/IMG_0002.png"));

	EXPECT_FALSE(platform.SaveImageToPhotoLibrary((root + "/missing.png").c_str()));
	EXPECT_FALSE(platform.SaveImageToPhotoLibrary(nullptr));
	EXPECT_FALSE(platform.AddBitmapToPhotoLibrary(nullptr));
	// The three refused saves must not have used up the next number.
	EXPECT_FALSE(Exists(platform.GetPicturesDirectory() + "/IMG_0003.png"));

	Kav_DeleteDirectory(root.c_str());
}
