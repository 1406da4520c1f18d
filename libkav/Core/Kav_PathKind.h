#ifndef Kav_PathKind_H
#define Kav_PathKind_H

namespace Kav
{

// What a path names, links followed. Every loader opens only a regular file:
// opening a FIFO or a device to read can block for ever, and a directory or a
// socket holds nothing to decode.
class PathKind
{
	public:
		enum Kind
		{
			kNone,
			kRegular,
			kDirectory,
			kOther
		};

	public:
		static Kind Of(const char* path);
		// The check a loader makes before it opens a file to read. When false,
		// errno tells why: the system's reason for a path it cannot follow,
		// EISDIR for a directory, EINVAL for anything else.
		static bool IsRegularFile(const char* path);
};

} // namespace Kav

#endif
