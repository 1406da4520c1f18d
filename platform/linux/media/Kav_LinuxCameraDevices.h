#ifndef Kav_LinuxCameraDevices_H
#define Kav_LinuxCameraDevices_H

#include <functional>
#include <string>
#include <vector>

namespace Kav
{

// The cameras of the machine: the Video4Linux2 nodes (videoN) that can
// capture in a format we read, and the one a game's camera source picks.
// Video4Linux2 does not say where a camera faces: one built into the machine
// (its USB port is not removable, or its name says it is integrated) faces
// the user and counts as the front camera; any other counts as a back one.
class LinuxCameraDevices
{
	public:
		struct Device
		{
				std::string path;
				std::string name;
				bool isFront;
		};

		// Fills device (its path already set) and answers whether the node
		// is a camera we can use.
		typedef std::function<bool(Device& device)> Probe;

	public:
		// The cameras among the folder's videoN entries, by N.
		static std::vector<Device> Find(const std::string& folder, const Probe& probe);
		// The machine's: /dev, each node asked through Video4Linux2.
		static std::vector<Device> Find();

		// The first camera facing the way asked, else the first camera (the
		// default one); null without cameras.
		static const Device* Choose(const std::vector<Device>& devices, bool wantsFront);
};

} // namespace Kav

#endif
