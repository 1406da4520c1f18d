/*
 * Gives archive tests a scratch directory, helpers that write and read files in it, and a way to
 * compose an archive byte by byte. SetUp fills fDir, on which Path and Write depend, and TearDown
 * deletes the directory.
 */
#ifndef ArchiveTestSupport_H
#define ArchiveTestSupport_H

#include "Kav_File.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

typedef std::vector<uint8_t> Bytes;

// A scratch directory per test, removed afterwards.
class ArchiveTest : public ::testing::Test
{
	protected:
		void SetUp() override
		{
			char nameTemplate[] = "/tmp/kobtestXXXXXX";
			// The name is read back from this array only after the call, so the array must be
			// writable and fDir is assigned last.
			ASSERT_NE(nullptr, Kav_MakeTempDirectory(nameTemplate));
			fDir = nameTemplate;
		}

		void TearDown() override
		{
			Kav_DeleteDirectory(fDir.c_str());
		}

		std::string Path(const std::string& name) const { return fDir + "/" + name; }

		std::string Write(const std::string& name, const std::string& contents)
		{
			std::string path = Path(name);
			// The stream is a temporary, so the file is flushed and closed before the path is
			// returned.
			std::ofstream(path, std::ios::binary) << contents;
			return path;
		}

		std::string WriteBytes(const std::string& name, const Bytes& bytes)
		{
			return Write(name, std::string(bytes.begin(), bytes.end()));
		}

		static Bytes Read(const std::string& path)
		{
			std::ifstream in(path, std::ios::binary);
			return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
		}

		static std::string ReadText(const std::string& path)
		{
			Bytes bytes = Read(path);
			return std::string(bytes.begin(), bytes.end());
		}

		static uint32_t U32(const Bytes& bytes, size_t at)
		{
			// Nothing checks the range: at + 3 must lie inside bytes. The top byte is cast first
			// because shifting a promoted int by 24 could reach its sign bit.
			return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | ((uint32_t)bytes[at + 3] << 24);
		}

		static void PutU32(Bytes& bytes, size_t at, uint32_t value)
		{
			for (int i = 0; i < 4; i++)
			{
				bytes[at + i] = (uint8_t)(value >> (8 * i));
			}
		}

		// Lays an archive out independently of the writer, for hand-made and hostile fixtures.
		static Bytes BuildArchive(const std::vector<std::pair<std::string, std::string>>& entries)
		{
			Bytes out;
			auto u32 = [&out](uint32_t v)
			{ for (int i = 0; i < 4; i++) out.push_back((uint8_t)(v >> (8 * i))); };
			auto pad = [&out]()
			{ while (out.size() % 4) out.push_back(0); };
			uint32_t indexLength = 4;
			for (const auto& e : entries)
			{
				// The name, its closing zero and padding to 4: a 5-letter name takes 8 bytes, so
				// its entry takes 20.
				indexLength += 12 + ((e.first.size() + 4) & ~3u);
			}
			u32(0x016B6F62);
			u32(1);
			u32(indexLength);
			u32((uint32_t)entries.size());
			uint32_t offset = 12 + indexLength;
			for (const auto& e : entries)
			{
				u32(1);
				u32(offset);
				u32((uint32_t)e.first.size());
				out.insert(out.end(), e.first.begin(), e.first.end());
				out.push_back(0);
				pad();
				// Twelve header bytes plus the padded contents: 5 bytes of contents advance the
				// offset by 20. This must match what the second loop writes.
				offset += (e.second.size() + 15) & ~3u;
			}
			for (const auto& e : entries)
			{
				u32(2);
				// Counts the size word that follows as well as the padded contents: 4 + 8 = 12 for
				// 5 bytes.
				u32((e.second.size() + 7) & ~3u);
				u32((uint32_t)e.second.size());
				out.insert(out.end(), e.second.begin(), e.second.end());
				pad();
			}
			u32(0xFFFFFFFF);
			u32(0);
			return out;
		}

	protected:
		std::string fDir;
};

#endif
