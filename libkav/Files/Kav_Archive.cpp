#include "Kav_Archive.h"

#include "Kav_ArchiveReader.h"
#include "Kav_ArchiveWriter.h"
#include "Kav_File.h"
#include "Kav_RegularFile.h"
#include "Kav_String.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace Kav
{

namespace
{

// Bytes of an index entry for a name of n bytes, and of a data tag for a blob of size bytes.
uint64_t
IndexEntrySize(uint64_t n)
{
	return 12 + ((n + 4) & ~(uint64_t)3);
}
uint64_t
DataTagSize(uint64_t size)
{
	return (size + 15) & ~(uint64_t)3;
}
uint32_t
DataTagLength(uint32_t size)
{
	return (uint32_t)((size + 7ull) & ~3ull);
}

// A whole file mapped read-only; empty when it cannot be opened or mapped.
class Mapping
{
	public:
		// With report set, failures are logged as the kob tool logs them.
		explicit Mapping(const char* path, bool report = false) :
			fData(nullptr),
			fLength(0),
			fOpened(false)
		{
			int fd = RegularFile::Open(path);
			if (Kav_InvalidFileDescriptor() == fd)
			{
				if (report) { fprintf(stderr, "kob: cannot open archive '%s'\n", path); }
				return;
			}
			struct stat info;
			if (0 != fstat(fd, &info))
			{
				if (report) { fprintf(stderr, "kob: cannot stat archive '%s'\n", path); }
				Kav_CloseFileDescriptor(fd);
				return;
			}
			fOpened = true;
			fLength = (size_t)info.st_size;
			fData = static_cast<const uint8_t*>(Kav_MapFile(fd, 0, fLength, false));
			Kav_CloseFileDescriptor(fd);
			if (!fData)
			{
				fLength = 0;
			}
		}

		~Mapping()
		{
			Kav_UnmapFile(const_cast<uint8_t*>(fData), fLength);
		}

		Mapping(const Mapping&) = delete;
		Mapping& operator=(const Mapping&) = delete;

		// Hands the mapping over to a longer-lived owner.
		const uint8_t* Release(size_t& length)
		{
			const uint8_t* data = fData;
			length = fLength;
			fData = nullptr;
			fLength = 0;
			return data;
		}

	public:
		const uint8_t* fData;
		size_t fLength;
		bool fOpened; // the file opened and its size was read
};

// Walks the data tags of the index in index order, as the tool sees them:
// visit(name, blob, size) for each data tag; tags of other types are skipped.
// Returns false when the index or a tag lies outside the file.
template <typename Visit>
bool
VisitDataTags(const char* archivePath, const uint8_t* data, size_t length, Visit visit)
{
	ArchiveReader index;
	index.Initialize(data, length);
	uint32_t indexLength;
	if (ArchiveReader::kIndexTag != index.ReadTag(indexLength) && index.IsValid())
	{
		return true;
	}

	ArchiveReader cursor;
	cursor.Initialize(data, length);
	bool intact = true;
	uint32_t count = index.ReadUnsignedInt();
	for (uint32_t i = 0; index.IsValid() && i < count; i++)
	{
		index.ReadUnsignedInt();
		uint32_t offset = index.ReadUnsignedInt();
		const char* name = index.ReadString();
		if (!index.IsValid())
		{
			break;
		}
		bool found = true;
		if (!(offset & Archive::kNextTagOffset))
		{
			cursor.Initialize(data, length);
			found = cursor.Seek(offset, true);
		}
		uint32_t tagLength;
		uint32_t type = found ? cursor.ReadTag(tagLength) : ArchiveReader::kInvalidTag;
		uint32_t size = 0;
		const uint8_t* blob = ArchiveReader::kDataTag == type ? cursor.ReadData(size) : nullptr;
		if (!found || !cursor.IsValid())
		{
			fprintf(stderr, "kob: archive '%s' is corrupted (entry '%s')\n", archivePath, name);
			intact = false;
			continue;
		}
		if (blob)
		{
			visit(name, blob, size);
		}
	}
	if (!index.IsValid())
	{
		fprintf(stderr, "kob: archive '%s' is corrupted (index)\n", archivePath);
		return false;
	}
	return intact;
}

// An entry name must stay inside the directory it is extracted into.
bool
IsSafeEntryName(const char* name)
{
	return '\0' != name[0] && !strchr(name, '/') && 0 != strcmp(name, ".") && 0 != strcmp(name, "..");
}

bool
ExtractBlob(const char* path, const uint8_t* blob, uint32_t size)
{
	// O_NOFOLLOW: a symbolic link planted in the directory must not redirect the write.
	int fd = Kav_OpenFileDescriptor(path, O_CREAT | O_TRUNC | O_RDWR | O_NOFOLLOW, 0600);
	if (Kav_InvalidFileDescriptor() == fd)
	{
		fprintf(stderr, "kob: cannot open '%s' for writing\n", path);
		return false;
	}
	bool ok = true;
	if (size > 0)
	{
		void* target = 0 == ftruncate(fd, size) ? Kav_MapFile(fd, 0, size, true) : nullptr;
		if (target)
		{
			memcpy(target, blob, size);
			Kav_UnmapFile(target, size);
		}
		else
		{
			fprintf(stderr, "kob: cannot map '%s' for writing\n", path);
			ok = false;
		}
	}
	Kav_CloseFileDescriptor(fd);
	return ok;
}

// The tool's checks on an archive it reads; failures are logged.
bool
IsKobArchive(const Mapping& mapping, const char* archivePath)
{
	if (!mapping.fOpened)
	{
		return false;
	}
	ArchiveReader reader;
	if (reader.Initialize(mapping.fData, mapping.fLength))
	{
		return true;
	}
	fprintf(stderr, "kob: file '%s' is not a kob archive\n", archivePath);
	return false;
}

} // namespace

// ----------------------------------------------------------------------------

Archive::Archive(Kav_Allocator* allocator, const char* path) :
	fAllocator(allocator),
	fEntries(nullptr),
	fNumEntries(0),
	fData(nullptr),
	fDataLength(0)
{
	Mapping mapping(path);
	fData = mapping.Release(fDataLength);
	ReadIndex();
}

Archive::~Archive()
{
	delete[] fEntries;
	Kav_UnmapFile(const_cast<uint8_t*>(fData), fDataLength);
}

void
Archive::ReadIndex()
{
	ArchiveReader reader;
	uint32_t indexLength;
	if (!reader.Initialize(fData, fDataLength) || ArchiveReader::kIndexTag != reader.ReadTag(indexLength))
	{
		return;
	}

	// Every entry takes at least 16 bytes: a count beyond that is not trusted.
	uint32_t count = reader.ReadUnsignedInt();
	uint64_t room = fDataLength / IndexEntrySize(0);
	count = (uint32_t)std::min<uint64_t>(count, room);
	fEntries = new Entry[count];
	for (uint32_t i = 0; i < count; i++)
	{
		Entry& entry = fEntries[fNumEntries];
		entry.fKind = reader.ReadUnsignedInt();
		entry.fOffset = reader.ReadUnsignedInt();
		entry.fName = reader.ReadString();
		if (!reader.IsValid())
		{
			break;
		}
		fNumEntries++;
	}
}

// ----------------------------------------------------------------------------

namespace
{

struct Input
{
		std::string fPath;
		std::string fName;
		uint32_t fSize;
};

std::string
BaseName(const std::string& path)
{
	size_t slash = path.rfind('/');
	return std::string::npos == slash ? path : path.substr(slash + 1);
}

// Only a regular file that can be read and stored gets into the index, so
// the index and the data written after it always agree.
bool
InspectInput(const std::string& path, Input& input)
{
	struct stat info;
	if (0 != stat(path.c_str(), &info))
	{
		fprintf(stderr, "kob: cannot stat file '%s'\n", path.c_str());
		return false;
	}
	int fd = RegularFile::Open(path.c_str());
	if (fd < 0 || 0 != fstat(fd, &info))
	{
		fprintf(stderr, "kob: cannot serialize file '%s' (%s)\n", path.c_str(), strerror(errno));
		if (fd >= 0) { Kav_CloseFileDescriptor(fd); }
		return false;
	}
	Kav_CloseFileDescriptor(fd);
	if ((uint64_t)info.st_size > UINT32_MAX - 15)
	{
		fprintf(stderr, "kob: cannot serialize file '%s' (%s)\n", path.c_str(), strerror(EFBIG));
		return false;
	}
	input.fPath = path;
	input.fName = BaseName(path);
	input.fSize = (uint32_t)info.st_size;
	return true;
}

// Merges the existing archive and the given files in directory; false (with
// the reason logged) when the update cannot go ahead without losing entries.
bool
PrepareUpdate(const char* directory, const char* archivePath, int count, const char* const paths[])
{
	int failures = 0;
	Archive::Deserialize(directory, archivePath, &failures);
	if (failures > 0)
	{
		fprintf(stderr, "kob: archive '%s' left unchanged\n", archivePath);
		return false;
	}
	for (int i = 0; i < count; i++)
	{
		String destination(directory);
		destination.AppendPathComponent(BaseName(paths[i]).c_str());
		if (!Kav_CopyFile(paths[i], destination.GetString()))
		{
			fprintf(stderr, "kob: cannot open '%s' for reading\n", paths[i]);
			return false;
		}
	}
	return true;
}

bool
WriteArchive(const char* archivePath, const std::vector<Input>& inputs)
{
	uint64_t indexLength = 4;
	for (const Input& input : inputs)
	{
		indexLength += IndexEntrySize(input.fName.size());
	}
	uint64_t end = 12 + indexLength;
	for (const Input& input : inputs)
	{
		end += DataTagSize(input.fSize);
	}
	if (end + 8 > UINT32_MAX)
	{
		fprintf(stderr, "kob: archive '%s' would exceed 4 GB\n", archivePath);
		return false;
	}

	ArchiveWriter writer;
	if (0 == writer.Open(archivePath))
	{
		return false;
	}
	writer.WriteTag(ArchiveReader::kIndexTag, (uint32_t)indexLength);
	writer.WriteUnsignedInt((uint32_t)inputs.size());
	uint64_t offset = 12 + indexLength;
	for (const Input& input : inputs)
	{
		writer.WriteUnsignedInt(1);
		writer.WriteUnsignedInt((uint32_t)offset);
		writer.WriteString(input.fName.c_str(), (uint32_t)input.fName.size());
		offset += DataTagSize(input.fSize);
	}

	for (const Input& input : inputs)
	{
		writer.WriteTag(ArchiveReader::kDataTag, DataTagLength(input.fSize));
		writer.WriteUnsignedInt(input.fSize);
		if (writer.Serialize(input.fPath.c_str()) != ArchiveReader::Padded(input.fSize))
		{
			fprintf(stderr, "kob: file '%s' changed while it was archived\n", input.fPath.c_str());
			writer.Close();
			Kav_DeleteFile(archivePath);
			return false;
		}
	}
	writer.WriteTag(ArchiveReader::kEndTag, 0);

	if ((uint64_t)writer.Tell() != end + 8 || !writer.Close())
	{
		fprintf(stderr, "kob: cannot write archive '%s'\n", archivePath);
		Kav_DeleteFile(archivePath);
		return false;
	}
	return true;
}

} // namespace

bool
Archive::Serialize(const char* archivePath, int count, const char* const paths[])
{
	char nameTemplate[] = "/tmp/QDXXXXXX";
	const char* directory = Kav_MakeTempDirectory(nameTemplate);
	if (!directory)
	{
		fprintf(stderr, "kob: cannot create a temporary directory (%s)\n", strerror(errno));
		return false;
	}

	std::vector<std::string> files;
	bool ok = true;
	if (Kav_FileExists(archivePath))
	{
		ok = PrepareUpdate(directory, archivePath, count, paths);
		// Sorted, so that the same inputs always give the same archive.
		files = Kav_ListDirectory(directory);
		std::sort(files.begin(), files.end());
	}
	else
	{
		files.assign(paths, paths + count);
	}

	if (ok)
	{
		std::vector<Input> inputs;
		for (const std::string& path : files)
		{
			Input input;
			if (InspectInput(path, input))
			{
				inputs.push_back(input);
			}
		}
		ok = WriteArchive(archivePath, inputs) && inputs.size() == files.size();
	}

	Kav_DeleteDirectory(directory);
	return ok;
}

int
Archive::Deserialize(const char* directory, const char* archivePath, int* failures)
{
	int count = 0;
	int failed = 0;
	Mapping mapping(archivePath, true);
	if (!IsKobArchive(mapping, archivePath))
	{
		failed++;
	}
	else if (!VisitDataTags(archivePath, mapping.fData, mapping.fLength,
				 [&](const char* name, const uint8_t* blob, uint32_t size)
				 {
					 count++;
					 if (!IsSafeEntryName(name))
					 {
						 fprintf(stderr, "kob: entry '%s' is not a plain file name; not extracted\n", name);
						 failed++;
						 return;
					 }
					 String path(directory);
					 path.AppendPathComponent(name);
					 failed += ExtractBlob(path.GetString(), blob, size) ? 0 : 1;
				 }))
	{
		failed++;
	}

	if (failures)
	{
		*failures = failed;
	}
	return count;
}

bool
Archive::List(const char* archivePath)
{
	Mapping mapping(archivePath, true);
	return IsKobArchive(mapping, archivePath)
		&& VisitDataTags(archivePath, mapping.fData, mapping.fLength,
			[](const char* name, const uint8_t* blob, uint32_t size)
			{
				printf("%7u %s\n", size, name);
			});
}

} // namespace Kav
