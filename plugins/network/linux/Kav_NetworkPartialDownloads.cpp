/*
 * Walks a folder tree and unlinks files that have a partial download's name and whose lock is
 * free. Sweep starts the walk, and SweepEntry tests the name before it opens anything and asks
 * Hold for the lock. The lock attempt does not block, so a file in use is passed over.
 */
#include "Kav_NetworkPartialDownloads.h"

#include <ctype.h>
#include <fcntl.h>
#include <ftw.h>
#include <string.h>
#include <sys/file.h>
#include <unistd.h>

namespace Kav
{

namespace
{

// Folders are not followed past this depth: a download's target is a few
// folders down at most.
const int kMaxDepth = 32;

int
SweepEntry(const char* path, const struct stat*, int type, struct FTW* where)
{
	if (type == FTW_D && where->level >= kMaxDepth) { return FTW_SKIP_SUBTREE; }
	if (type != FTW_F || !NetworkPartialDownloads::IsPartialName(path + where->base)) { return FTW_CONTINUE; }

	// O_NONBLOCK keeps open from waiting on a FIFO, and O_NOFOLLOW refuses a symbolic link put in
	// the file's place.
	int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
	if (fd < 0) { return FTW_CONTINUE; }
	// The unlink comes before close, because closing the descriptor gives the lock up.
	if (NetworkPartialDownloads::Hold(fd)) { unlink(path); }
	close(fd);
	return FTW_CONTINUE;
}

} // namespace

const char NetworkPartialDownloads::kPrefix[] = "download";

bool
NetworkPartialDownloads::IsPartialName(const char* name)
{
	// download-XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX, upper-case hex.
	size_t prefix = sizeof(kPrefix) - 1;
	if (strncmp(name, kPrefix, prefix) != 0 || name[prefix] != '-') { return false; }
	const char* uuid = name + prefix + 1;
	static const char kShape[] = "HHHHHHHH-HHHH-HHHH-HHHH-HHHHHHHHHHHH";
	for (size_t i = 0; i < sizeof(kShape) - 1; i++)
	{
		char c = uuid[i];
		bool fits = kShape[i] == '-' ? c == '-' : (isdigit((unsigned char)c) || (c >= 'A' && c <= 'F'));
		// A name that is too short fails here at its NUL, so the loop does not read past the end.
		if (!fits) { return false; }
	}
	return uuid[sizeof(kShape) - 1] == '\0';
}

bool
NetworkPartialDownloads::Hold(int fd)
{
	return flock(fd, LOCK_EX | LOCK_NB) == 0;
}

void
NetworkPartialDownloads::Sweep(const std::string& folder)
{
	if (folder.empty()) { return; }
	// FTW_ACTIONRETVAL makes nftw honour FTW_SKIP_SUBTREE, and FTW_PHYS keeps it from following
	// symbolic links.
	nftw(folder.c_str(), &SweepEntry, 8, FTW_PHYS | FTW_ACTIONRETVAL);
}

} // namespace Kav
