#ifndef Kav_ArchiveReader_H
#define Kav_ArchiveReader_H

#include <cstddef>
#include <cstdint>

namespace Kav
{

// A cursor over a mapped archive. Every read is bounds-checked: a read that
// would leave the mapping fails and invalidates the reader, so later reads
// fail too and a damaged file is never read past its end.
class ArchiveReader
{
	public:
		static constexpr uint32_t kMagic = 0x016B6F62; // 'b' 'o' 'k' 0x01
		static constexpr uint32_t kIndexTag = 1;
		static constexpr uint32_t kDataTag = 2;
		static constexpr uint32_t kEndTag = 0xFFFFFFFF;
		static constexpr uint32_t kInvalidTag = 0; // what a failed ReadTag returns

	public:
		ArchiveReader();

	public:
		bool Initialize(const void* data, size_t size);
		bool IsValid() const { return fIsValid; }

		uint32_t ReadTag(uint32_t& length);
		uint32_t ReadUnsignedInt();
		const char* ReadString();
		const uint8_t* ReadData(uint32_t& size);
		bool Seek(int64_t offset, bool absolute);

		size_t GetPosition() const { return fPosition - fStart; }

		// Bytes that n bytes take once padded to a multiple of 4.
		static uint64_t Padded(uint64_t n) { return (n + 3) & ~(uint64_t)3; }

	private:
		bool Has(size_t count) const;
		uint32_t PeekUnsignedInt(size_t at) const;
		void Fail();

	private:
		const uint8_t* fPosition;
		const uint8_t* fStart;
		size_t fSize;
		bool fIsValid;
};

} // namespace Kav

#endif
