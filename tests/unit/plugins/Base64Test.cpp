/*
 * Checks base64 encoding and decoding on whole strings. Two helpers wrap the C functions: they
 * pass a string in, copy the returned buffer by its reported length, so zero bytes survive, and
 * free it.
 */
#include "Kav_Base64.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string>

namespace
{

std::string
Encode(const std::string& bytes, bool lineBreaks)
{
	size_t length = 0;
	char* text = Kav_NewBase64Encode((const unsigned char*)bytes.data(), bytes.size(), lineBreaks, &length);
	std::string result(text, length);
	free(text);
	return result;
}

std::string
Decode(const std::string& text)
{
	size_t length = 0;
	unsigned char* bytes = Kav_NewBase64Decode(text.data(), (long)text.size(), &length);
	std::string result((const char*)bytes, length);
	free(bytes);
	return result;
}

} // namespace

TEST(Base64, Encode)
{
	EXPECT_EQ("YWJj", Encode("abc", false));
	EXPECT_EQ("YQ==", Encode("a", true));
	EXPECT_EQ("YWI=", Encode("ab", true));
	EXPECT_EQ("", Encode("", true));

	// 48 bytes are 16 groups of three, so 64 characters: one full line, which gets no break after
	// it. The 49th byte adds a break and a padded group, 64 + 2 + 4 = 70.
	std::string line = Encode(std::string(48, 'x'), true);
	EXPECT_EQ(64u, line.size());
	EXPECT_EQ(std::string::npos, line.find('\r'));

	std::string two = Encode(std::string(49, 'x'), true);
	ASSERT_EQ(64u + 2 + 4, two.size());
	EXPECT_EQ("\r\n", two.substr(64, 2));
	EXPECT_EQ("==", two.substr(68));
	EXPECT_EQ(68u, Encode(std::string(49, 'x'), false).size());
}

TEST(Base64, Decode)
{
	EXPECT_EQ("abc", Decode("YWJj\n"));
	EXPECT_EQ("a", Decode("YQ=="));
	EXPECT_EQ("ab", Decode("YWI"));
	EXPECT_EQ("", Decode("Y"));
	EXPECT_EQ("", Decode(""));
	std::string all;
	for (int i = 0; i < 256; i++) { all += (char)i; }
	EXPECT_EQ(all, Decode(Encode(all, true)));

	// A length of -1 makes the decoder find the end of the text itself; the 99 must be
	// overwritten.
	size_t length = 99;
	unsigned char* bytes = Kav_NewBase64Decode("YWJj", -1, &length);
	EXPECT_EQ(3u, length);
	free(bytes);
}
