#ifndef Kav_NetworkFileLocation_H
#define Kav_NetworkFileLocation_H

#include <string>

namespace Kav
{

// A file named by the game: where a download goes, or what an upload sends.
struct NetworkFileLocation
{
		NetworkFileLocation() :
			fIsResourceFile(false), fBaseDirectory(nullptr) {}

		bool fIsResourceFile;
		std::string fFilename;
		// The directory constant as the game gave it.
		void* fBaseDirectory;
		std::string fFullPath;
};

} // namespace Kav

#endif
