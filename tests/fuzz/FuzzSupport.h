// What the fuzz targets share: the input written to a file for the readers
// that take a path.
#ifndef FuzzSupport_H
#define FuzzSupport_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>

// One file per process, removed at exit, named with the given extension
// (readers choose their decoder by it).
inline const std::string&
FuzzInputPath(const char* extension)
{
	static const std::string path = [extension]()
	{
		const char* dir = getenv("TMPDIR");
		std::string name = std::string(dir && *dir ? dir : "/tmp") + "/orvane-fuzz-"
			+ std::to_string((long)getpid()) + extension;
		static std::string removed;
		removed = name;
		atexit([]()
			{ unlink(removed.c_str()); });
		return name;
	}();
	return path;
}

inline bool
WriteFuzzInput(const std::string& path, const uint8_t* data, size_t size)
{
	FILE* file = fopen(path.c_str(), "wb");
	if (!file) { return false; }
	bool written = size == 0 || fwrite(data, 1, size, file) == size;
	return fclose(file) == 0 && written;
}

#endif
