/*
 * Sorts a path by a single stat call and turns the result into a yes or no for loaders, with the
 * reason in errno.
 */
#include "Kav_PathKind.h"

#include <errno.h>
#include <sys/stat.h>

namespace Kav
{

PathKind::Kind
PathKind::Of(const char* path)
{
	struct stat info;
	if (!path || stat(path, &info) != 0)
	{
		return kNone;
	}
	if (S_ISREG(info.st_mode))
	{
		return kRegular;
	}
	return S_ISDIR(info.st_mode) ? kDirectory : kOther;
}

bool
PathKind::IsRegularFile(const char* path)
{
	switch (Of(path))
	{
		case kRegular:
			return true;
		case kDirectory:
			errno = EISDIR;
			return false;
		case kOther:
			errno = EINVAL;
			return false;
		default:
			// For a null path stat never ran, so errno would hold an unrelated value.
			if (!path) { errno = ENOENT; }
			return false;
	}
}

} // namespace Kav
