/*
 * Builds the payload; a null file name is stored as an empty string.
 */
#include "Kav_FilePath.h"

namespace Kav
{

FilePath::FilePath(const char* filename, int baseDirectory) :
	fFilename(filename ? filename : ""),
	fBaseDirectory(baseDirectory)
{
}

} // namespace Kav
