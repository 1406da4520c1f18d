#ifndef Kav_File_H
#define Kav_File_H

#include <stdint.h>
#include <stdio.h>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Thin wrappers with the platform's own semantics.
inline FILE*
Kav_fopen(const char* path, const char* mode)
{
	return fopen(path, mode);
}
inline int
Kav_fflush(FILE* file)
{
	return fflush(file);
}
inline size_t
Kav_fread(void* buffer, size_t size, size_t count, FILE* file)
{
	return fread(buffer, size, count, file);
}
inline int
Kav_feof(FILE* file)
{
	return feof(file);
}
inline int
Kav_fclose(FILE* file)
{
	return fclose(file);
}
inline int
Kav_ferror(FILE* file)
{
	return ferror(file);
}
inline int
Kav_getc(FILE* file)
{
	return getc(file);
}
inline int
Kav_ungetc(int c, FILE* file)
{
	return ungetc(c, file);
}
inline void
Kav_clearerr(FILE* file)
{
	clearerr(file);
}
inline long
Kav_ftell(FILE* file)
{
	return ftell(file);
}
inline int
Kav_fseek(FILE* file, long offset, int whence)
{
	return fseek(file, offset, whence);
}
inline void
Kav_rewind(FILE* file)
{
	rewind(file);
}
inline int
Kav_OpenFileDescriptor(const char* path, int flags, mode_t mode = 0)
{
	return open(path, flags, mode);
}
inline int
Kav_CloseFileDescriptor(int fd)
{
	return close(fd);
}
inline int
Kav_lstat(const char* path, struct stat* info)
{
	return lstat(path, info);
}
inline int
Kav_InvalidFileDescriptor()
{
	return -1;
}

bool Kav_FileExists(const char* path);

// Shared mapping; null for length 0 or on failure.
void* Kav_MapFile(int fd, size_t offset, size_t length, bool writable);
void Kav_UnmapFile(void* address, size_t length);
void Kav_SyncMappedFile(void* address, size_t length);

bool Kav_CopyFile(const char* source, const char* destination);
// Creates missing parents too (mode 0755); an existing entry counts as success.
bool Kav_MakeDirectory(const char* path);
bool Kav_DeleteFile(const char* path);
bool Kav_IsDirectory(const char* path);
// Full paths of the entries, without "." and ".."; empty when unreadable.
std::vector<std::string> Kav_ListDirectory(const char* path);
// Deletes the directory and its contents; symbolic links are removed, never
// followed.
bool Kav_DeleteDirectory(const char* path);

// Writes the bytes in one call; the number of bytes written, 0 when the file
// cannot be opened.
size_t Kav_WriteFile(const char* path, const uint8_t* bytes, int32_t length);

// mkdtemp: modifies the template; the name or null.
char* Kav_MakeTempDirectory(char* nameTemplate);
const char* Kav_GetTempDirectory();

#endif
