#ifndef Kav_RegularFile_H
#define Kav_RegularFile_H

#include <stdio.h>

namespace Kav
{

// Opening a file to read, for every loader. Only a regular file is opened:
// opening a FIFO to read waits for a writer that may never come, and a
// device, a socket or a directory holds nothing to load. The name is opened
// without blocking and what was opened is checked, so a name turned into a
// FIFO after a check cannot stop the caller in open(). A name that is plainly
// no regular file is refused before it is opened, so that no device is
// opened only to be refused.
class RegularFile
{
	public:
		// A descriptor open to read (close-on-exec), or -1 with errno: the
		// system's reason, EISDIR for a directory, EINVAL for anything else
		// that is not a regular file.
		static int Open(const char* path);
		// The same file as a stream opened "rb"; null with errno as Open.
		static FILE* OpenStream(const char* path);
		// Whether the path names a regular file that opens to read; errno as
		// Open when not. For libraries that open only by name (dlopen): it
		// keeps them from blocking on a FIFO that was there all along.
		static bool CanOpen(const char* path);
};

} // namespace Kav

#endif
