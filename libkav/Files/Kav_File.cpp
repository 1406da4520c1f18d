/*
 * Wraps POSIX and stdio calls for mapping, copying, listing, creating and deleting files and
 * directories. Failures come back as false, null, zero or an empty list, and a few are also
 * logged. Directory listing and recursive deletion share EntryNames, which leaves out the two dot
 * entries.
 */
#include "Kav_File.h"

#include "Kav_Log.h"
#include "Kav_RegularFile.h"
#include "Kav_String.h"

#include <dirent.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>

bool
Kav_FileExists(const char* path)
{
	struct stat info;
	return path && stat(path, &info) == 0;
}

void*
Kav_MapFile(int fd, size_t offset, size_t length, bool writable)
{
	// mmap rejects a zero length, so an empty file gives null just as a failed mapping does.
	if (length == 0)
	{
		return NULL;
	}
	int protection = PROT_READ | (writable ? PROT_WRITE : 0);
	// MAP_SHARED carries writes through to the file, which archive extraction relies on when it
	// copies a blob into the mapping.
	void* address = mmap(NULL, length, protection, MAP_SHARED, fd, static_cast<off_t>(offset));
	return address == MAP_FAILED ? NULL : address;
}

void
Kav_UnmapFile(void* address, size_t length)
{
	// Null is accepted because Kav_MapFile returns it for empty files and failures.
	if (address)
	{
		munmap(address, length);
	}
}

void
Kav_SyncMappedFile(void* address, size_t length)
{
	if (address)
	{
		msync(address, length, MS_SYNC);
	}
}

bool
Kav_CopyFile(const char* source, const char* destination)
{
	FILE* in = Kav::RegularFile::OpenStream(source);
	if (!in)
	{
		Kav_Log("Kav_CopyFile: failed to open '%s' for reading\n", source);
		return false;
	}
	FILE* out = fopen(destination, "wb");
	if (!out)
	{
		Kav_Log("Kav_CopyFile: failed to open '%s' for writing\n", destination);
		fclose(in);
		return false;
	}

	bool result = false;
	char buffer[1024];
	for (;;)
	{
		ssize_t bytesRead = read(fileno(in), buffer, sizeof(buffer));
		if (bytesRead == 0)
		{
			result = true;
			break;
		}
		if (bytesRead < 0)
		{
			break;
		}
		ssize_t bytesWritten = write(fileno(out), buffer, bytesRead);
		if (bytesWritten <= 0)
		{
			break;
		}
	}
	fclose(in);
	fclose(out);
	return result;
}

bool
Kav_MakeDirectory(const char* path)
{
	if (mkdir(path, 0755) == 0 || errno == EEXIST)
	{
		return true;
	}
	// Only a missing parent is worth another attempt. For "a/b/c" with just "a" present, the call
	// recurses to make "a/b" and then retries the full path.
	if (errno != ENOENT)
	{
		return false;
	}
	const char* slash = strrchr(path, '/');
	if (!slash)
	{
		return false;
	}
	std::string parent(path, slash - path);
	if (parent.empty() || !Kav_MakeDirectory(parent.c_str()))
	{
		return false;
	}
	// The directory may have been created by someone else in the meantime, which also counts as
	// success.
	return mkdir(path, 0755) == 0 || errno == EEXIST;
}

bool
Kav_DeleteFile(const char* path)
{
	return unlink(path) == 0;
}

bool
Kav_IsDirectory(const char* path)
{
	DIR* dir = opendir(path);
	if (!dir)
	{
		return false;
	}
	closedir(dir);
	return true;
}

static std::vector<std::string>
EntryNames(DIR* dir)
{
	std::vector<std::string> names;
	for (struct dirent* entry = readdir(dir); entry; entry = readdir(dir))
	{
		if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
		{
			names.push_back(entry->d_name);
		}
	}
	return names;
}

// Paths come in the order readdir gives, so a caller that needs a stable order must sort them. A
// directory that cannot be opened looks the same as an empty one.
std::vector<std::string>
Kav_ListDirectory(const char* path)
{
	std::vector<std::string> paths;
	DIR* dir = opendir(path);
	if (!dir)
	{
		return paths;
	}
	std::vector<std::string> names = EntryNames(dir);
	closedir(dir);
	for (size_t i = 0; i < names.size(); i++)
	{
		paths.push_back(std::string(path) + "/" + names[i]);
	}
	return paths;
}

// Works relative to open directory descriptors and never follows a symbolic
// link: a link (to a directory or not) is removed itself, its target is left
// alone, and a path that is itself a link is not descended into.
static bool
DeleteDirectoryAt(int parentFd, const char* name, const std::string& path)
{
	int fd = openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
	if (fd < 0)
	{
		return false;
	}
	DIR* dir = fdopendir(fd);
	if (!dir)
	{
		// From a successful fdopendir on, the stream owns the descriptor and closedir closes it;
		// only here must it be closed directly.
		close(fd);
		return false;
	}
	// Names are collected before anything is deleted, so removals cannot disturb the readdir walk.
	std::vector<std::string> names = EntryNames(dir);
	for (size_t i = 0; i < names.size(); i++)
	{
		const char* entry = names[i].c_str();
		std::string entryPath = path + "/" + names[i];
		struct stat info;
		bool isDirectory = fstatat(fd, entry, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
		bool deleted = isDirectory
			? DeleteDirectoryAt(fd, entry, entryPath)
			: unlinkat(fd, entry, 0) == 0;
		if (!deleted)
		{
			fprintf(stderr, "Kav_DeleteDirectory: failed for '%s'\n", entryPath.c_str());
			break;
		}
	}
	closedir(dir);
	// After a failed entry the directory is not empty, so this removal fails too and the failure
	// reaches the caller.
	return unlinkat(parentFd, name, AT_REMOVEDIR) == 0;
}

bool
Kav_DeleteDirectory(const char* path)
{
	if (Kav_StringIsEmpty(path))
	{
		return false;
	}
	// A trailing separator would make the last component resolve through a link.
	std::string directory(path);
	// Stopping at one character keeps a path of only slashes as "/".
	while (directory.size() > 1 && directory[directory.size() - 1] == '/')
	{
		directory.erase(directory.size() - 1);
	}
	return DeleteDirectoryAt(AT_FDCWD, directory.c_str(), directory);
}

size_t
Kav_WriteFile(const char* path, const uint8_t* bytes, int32_t length)
{
	FILE* file = fopen(path, "wb");
	if (!file)
	{
		return 0;
	}
	// A length of zero or less still creates or truncates the file, and returns 0 as a failed open
	// does.
	size_t written = length > 0 ? fwrite(bytes, 1, length, file) : 0;
	fclose(file);
	return written;
}

char*
Kav_MakeTempDirectory(char* nameTemplate)
{
	// mkdtemp fills in the template in place and returns that same buffer, so it must be writable
	// and outlive the use of the result.
	return mkdtemp(nameTemplate);
}

const char*
Kav_GetTempDirectory()
{
	return "/tmp";
}
