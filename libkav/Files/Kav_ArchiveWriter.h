#ifndef Kav_ArchiveWriter_H
#define Kav_ArchiveWriter_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace Kav
{

// Writes the parts of an archive in order; Kav::Archive::Serialize lays them out.
class ArchiveWriter
{
	public:
		ArchiveWriter();
		~ArchiveWriter();

		ArchiveWriter(const ArchiveWriter&) = delete;
		ArchiveWriter& operator=(const ArchiveWriter&) = delete;

	public:
		size_t Open(const char* path);
		// True when everything written reached the file.
		bool Close();

		size_t WriteTag(uint32_t type, uint32_t length);
		size_t WriteUnsignedInt(uint32_t value);
		size_t WriteString(const char* text, uint32_t n);
		size_t Serialize(const char* filePath);
		long Tell() const;

	private:
		size_t WritePadding(size_t length);

	private:
		FILE* fFile;
};

} // namespace Kav

#endif
