/*
 * Opens a path in stages, each of which can end in -1 with a reason in errno: stat on the name, a
 * non-blocking open, fstat on the descriptor, then a return to blocking reads. OpenStream and
 * CanOpen build on Open and differ in what becomes of the descriptor.
 */
#include "Kav_RegularFile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Kav
{

namespace
{

int
ReasonFor(const struct stat& info)
{
	return S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
}

// Closes the descriptor and leaves the reason in errno.
int
Refuse(int fd, int reason)
{
	close(fd);
	errno = reason;
	return -1;
}

} // namespace

int
RegularFile::Open(const char* path)
{
	if (!path)
	{
		errno = ENOENT;
		return -1;
	}
	struct stat info;
	if (stat(path, &info) != 0) { return -1; }
	if (!S_ISREG(info.st_mode))
	{
		errno = ReasonFor(info);
		return -1;
	}

	int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
	if (fd < 0) { return -1; }
	// errno is read as the argument, before the close in Refuse can overwrite it.
	if (fstat(fd, &info) != 0) { return Refuse(fd, errno); }
	if (!S_ISREG(info.st_mode)) { return Refuse(fd, ReasonFor(info)); }
	// Reads block as they always do on a file.
	int flags = fcntl(fd, F_GETFL);
	if (flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) { return Refuse(fd, errno); }
	return fd;
}

FILE*
RegularFile::OpenStream(const char* path)
{
	int fd = Open(path);
	if (fd < 0) { return nullptr; }
	FILE* file = fdopen(fd, "rb");
	// A failed fdopen leaves the descriptor open, so it is closed here; otherwise the stream owns
	// it.
	if (!file) { Refuse(fd, errno); }
	return file;
}

bool
RegularFile::CanOpen(const char* path)
{
	int fd = Open(path);
	if (fd < 0) { return false; }
	close(fd);
	return true;
}

} // namespace Kav
