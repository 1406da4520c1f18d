/*
 * Once per frame, decides whether anything uses the camera, refills fFrame from either the
 * generated pattern or a device, and passes a new picture on to the camera texture. UpdatePattern
 * and UpdateDevice both raise fSerial when they store a picture, and that change is what makes
 * Update call the texture factory. GetFrame hands out the same fFrame to other readers. The flags
 * set by Configure are shared by all instances, so it has to run before IsAvailable or Update is
 * asked.
 */
#include "Kav_LinuxCamera.h"

#include "Kav_LinuxCameraDevices.h"
#include "Kav_Display.h"
#include "Kav_Runtime.h"
#include "Kav_TextureFactory.h"
#include "Kav_TextureResource.h"
#include "Kav_Time.h"
#include "Kav_VideoTexture.h"

#include <algorithm>

namespace Kav
{

namespace
{

bool sHasTestPattern = false;
bool sMayUseDevices = false;

} // namespace

void
LinuxCamera::Configure(bool hasTestPattern, bool mayUseDevices)
{
	sHasTestPattern = hasTestPattern;
	sMayUseDevices = mayUseDevices;
}

bool
LinuxCamera::IsAvailable()
{
	if (sHasTestPattern) { return true; }
	return sMayUseDevices && !LinuxCameraDevices::Find().empty();
}

void
LinuxCamera::DrawPattern(uint64_t nanoseconds, std::vector<unsigned char>& rgba)
{
	// White, yellow, cyan, green, magenta, red, blue, black.
	static const unsigned char kColours[kBars][3] = {
		{ 255, 255, 255 },
		{ 255, 255, 0 },
		{ 0, 255, 255 },
		{ 0, 255, 0 },
		{ 255, 0, 255 },
		{ 255, 0, 0 },
		{ 0, 0, 255 },
		{ 0, 0, 0 },
	};
	rgba.resize((size_t)kWidth * kHeight * 4);
	// One pixel per 25 ms, so 1 s shifts the bars by 40 pixels and the pattern repeats after 4 s,
	// when the shift reaches kWidth.
	int shift = (int)((nanoseconds / 25000000ull) % kWidth);
	for (int x = 0; x < kWidth; ++x)
	{
		// Bars are 160 / 8 = 20 pixels wide: at x = 0 with a shift of 40 the index is 40 * 8 / 160
		// = 2, cyan.
		const unsigned char* colour = kColours[((x + shift) % kWidth) * kBars / kWidth];
		for (int y = 0; y < kHeight; ++y)
		{
			unsigned char* pixel = &rgba[((size_t)y * kWidth + x) * 4];
			pixel[0] = colour[0];
			pixel[1] = colour[1];
			pixel[2] = colour[2];
			pixel[3] = 255;
		}
	}
}

void
LinuxCamera::Update(Runtime& runtime, bool isPickerShown)
{
	TextureFactory& factory = runtime.GetDisplay().GetTextureFactory();
	SharedPtr<TextureResource> video = factory.FindVideo();
	VideoTexture* texture = video.IsNull() ? nullptr : static_cast<VideoTexture*>(video->GetTexture());
	// Nothing uses the camera, or the game chose the other one: it goes off
	// until it is used again.
	bool wantsFront = texture && texture->GetSource() == VideoTexture::kCameraFront;
	if (!texture && !isPickerShown)
	{
		Stop();
		return;
	}
	// Clearing fHasTriedDevice makes UpdateDevice search again below. With the test pattern it is
	// never set, so this does nothing.
	if (fHasTriedDevice && wantsFront != fWantsFront)
	{
		fCapture.Close();
		fHasTriedDevice = false;
	}
	unsigned serial = fSerial;
	if (sHasTestPattern) { UpdatePattern(); }
	else { UpdateDevice(wantsFront); }
	// Without a camera the texture keeps what it last showed (blank at first).
	if (!texture || serial == fSerial) { return; }
	if (!fIsMirrored)
	{
		factory.SetVideoFrame((uint32_t)fFrameWidth, (uint32_t)fFrameHeight, fFrame.data());
		return;
	}
	// The flip is done on a copy because GetFrame promises fFrame unmirrored.
	fMirroredFrame = fFrame;
	Mirror(fMirroredFrame, fFrameWidth, fFrameHeight);
	factory.SetVideoFrame((uint32_t)fFrameWidth, (uint32_t)fFrameHeight, fMirroredFrame.data());
}

// fSerial is not reset: it keeps counting, so a reader that remembers an old serial still sees the
// next picture as new.
void
LinuxCamera::Stop()
{
	fCapture.Close();
	fHasTriedDevice = false;
	fFrame.clear();
	fFrameWidth = 0;
	fFrameHeight = 0;
}

void
LinuxCamera::UpdateDevice(bool wantsFront)
{
	if (sMayUseDevices && !fHasTriedDevice)
	{
		// Set before the search, so a missing camera or a failed open is not tried again on each
		// frame; Stop or a change of side allows the next try.
		fHasTriedDevice = true;
		fWantsFront = wantsFront;
		std::vector<LinuxCameraDevices::Device> devices = LinuxCameraDevices::Find();
		// Points into the local list, so it must not be kept beyond this block.
		const LinuxCameraDevices::Device* device = LinuxCameraDevices::Choose(devices, wantsFront);
		if (device) { fCapture.Open(device->path); }
		fIsMirrored = device && device->isFront;
	}
	int width = 0;
	int height = 0;
	if (fCapture.IsOpen() && fCapture.Read(fFrame, width, height))
	{
		fFrameWidth = width;
		fFrameHeight = height;
		++fSerial;
	}
}

const unsigned char*
LinuxCamera::GetFrame(int& width, int& height, unsigned& serial) const
{
	width = fFrameWidth;
	height = fFrameHeight;
	serial = fSerial;
	return fFrameWidth > 0 && fFrameHeight > 0 ? fFrame.data() : nullptr;
}

void
LinuxCamera::Mirror(std::vector<unsigned char>& rgba, int width, int height)
{
	// A buffer too small for the stated size is left as it is, which keeps the row pointers below
	// inside it.
	if (rgba.size() < (size_t)width * height * 4) { return; }
	uint32_t* pixels = reinterpret_cast<uint32_t*>(rgba.data());
	for (int y = 0; y < height; ++y)
	{
		uint32_t* row = pixels + (size_t)y * width;
		std::reverse(row, row + width);
	}
}

void
LinuxCamera::UpdatePattern()
{
	uint64_t now = Kav_GetAbsoluteTime();
	if (!fHasStarted)
	{
		fStart = now;
		fHasStarted = true;
	}
	DrawPattern(now - fStart, fFrame);
	fFrameWidth = kWidth;
	fFrameHeight = kHeight;
	++fSerial;
}

} // namespace Kav
