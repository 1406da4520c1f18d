#ifndef Kav_NetworkPartialDownloads_H
#define Kav_NetworkPartialDownloads_H

#include <string>

namespace Kav
{

// The bodies of downloads still arriving, "download-<UUID>" beside their
// targets. A download holds its file's lock while it writes; a file that
// nobody holds is what a run ended in the middle of a download (killed,
// crashed) left behind, and goes at the next start.
class NetworkPartialDownloads
{
	public:
		static const char kPrefix[];

		// Whether a file name is one of those bodies (the prefix, a hyphen
		// and a UUID).
		static bool IsPartialName(const char* name);
		// Takes the lock of the body being written to fd; false when another
		// holds it.
		static bool Hold(int fd);
		// Removes the bodies nobody holds in the folder and the folders
		// below it.
		static void Sweep(const std::string& folder);
};

} // namespace Kav

#endif
