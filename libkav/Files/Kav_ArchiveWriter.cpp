/*
 * Writes archive fields sequentially through one stdio stream, in the layout ArchiveReader
 * decodes. Open must succeed before any write, since the write methods use the stream unchecked.
 * They return the bytes written, while Close reports errors the stream has gathered.
 */
#include "Kav_ArchiveWriter.h"

#include "Kav_ArchiveReader.h"
#include "Kav_RegularFile.h"

#include <cerrno>
#include <cstring>

namespace Kav
{

ArchiveWriter::ArchiveWriter() :
	fFile(nullptr)
{
}

ArchiveWriter::~ArchiveWriter()
{
	Close();
}

size_t
ArchiveWriter::Open(const char* path)
{
	Close();
	fFile = fopen(path, "wb");
	if (!fFile)
	{
		fprintf(stderr, "kob: cannot open archive '%s' for writing\n", path);
		return 0;
	}
	return WriteUnsignedInt(ArchiveReader::kMagic);
}

bool
ArchiveWriter::Close()
{
	if (!fFile)
	{
		return true;
	}
	// The error flag must be read before fclose ends the stream; fclose itself can fail while
	// flushing buffered bytes.
	bool ok = !ferror(fFile);
	ok = (0 == fclose(fFile)) && ok;
	fFile = nullptr;
	return ok;
}

size_t
ArchiveWriter::WriteTag(uint32_t type, uint32_t length)
{
	return WriteUnsignedInt(type) + WriteUnsignedInt(length);
}

size_t
ArchiveWriter::WriteUnsignedInt(uint32_t value)
{
	const uint8_t bytes[4] = {
		(uint8_t)value, (uint8_t)(value >> 8), (uint8_t)(value >> 16), (uint8_t)(value >> 24)
	};
	return fwrite(bytes, 1, sizeof(bytes), fFile);
}

size_t
ArchiveWriter::WritePadding(size_t length)
{
	static const uint8_t kZeros[3] = { 0, 0, 0 };
	// A length of 5 pads to 8, giving 3 zeros, the largest padding possible.
	size_t padding = ArchiveReader::Padded(length) - length;
	return fwrite(kZeros, 1, padding, fFile);
}

size_t
ArchiveWriter::WriteString(const char* text, uint32_t n)
{
	size_t result = WriteUnsignedInt(n);
	result += fwrite(text, 1, n, fFile);
	result += fwrite("", 1, 1, fFile);
	// The byte after the text counts towards the padding: n = 4 takes 4 + 4 + 1 + 3 = 12 bytes.
	return result + WritePadding((size_t)n + 1);
}

size_t
ArchiveWriter::Serialize(const char* filePath)
{
	FILE* input = RegularFile::OpenStream(filePath);
	if (!input)
	{
		fprintf(stderr, "kob: cannot serialize file '%s' (%s)\n", filePath, strerror(errno));
		return 0;
	}

	size_t length = 0;
	uint8_t buffer[16384];
	for (size_t n; (n = fread(buffer, 1, sizeof(buffer), input)) > 0;)
	{
		length += fwrite(buffer, 1, n, fFile);
	}
	if (ferror(input))
	{
		fprintf(stderr, "kob: cannot serialize file '%s' (%s)\n", filePath, strerror(errno));
	}
	fclose(input);

	// The size field is the caller's to write and is not counted: a 10-byte file returns 12.
	return length + WritePadding(length);
}

long
ArchiveWriter::Tell() const
{
	return fFile ? ftell(fFile) : -1;
}

} // namespace Kav
