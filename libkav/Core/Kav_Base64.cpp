/*
 * Converts between bytes and Base64 text, one pass in each direction. Both functions size a malloc
 * block from the input length before they start, fill it through a running index and report that
 * index as the result's length. The decoder collects characters that have a value into groups of
 * four, the encoder takes bytes in threes, and each then deals with a short last group on its own.
 */
#include "Kav_Base64.h"

#include <stdlib.h>
#include <string.h>

namespace
{

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const size_t kBytesPerLine = 48;

// The value of an alphabet character, -1 for any other byte.
int
ValueOf(unsigned char c)
{
	if (c >= 'A' && c <= 'Z') { return c - 'A'; }
	if (c >= 'a' && c <= 'z') { return c - 'a' + 26; }
	if (c >= '0' && c <= '9') { return c - '0' + 52; }
	if (c == '+') { return 62; }
	if (c == '/') { return 63; }
	return -1;
}

} // namespace

extern "C" unsigned char*
Kav_NewBase64Decode(const char* text, long length, size_t* outLength)
{
	// A null text counts as empty when the length is negative; the caller then still gets a block,
	// with a length of 0.
	size_t size = length < 0 ? (text ? strlen(text) : 0) : (size_t)length;
	// An upper bound, since skipped characters only make the result shorter: 5 characters reserve
	// 2 * 3 + 1 = 7 bytes. The extra byte keeps the request above zero for empty input.
	unsigned char* bytes = (unsigned char*)malloc(((size + 3) / 4) * 3 + 1);
	if (!bytes)
	{
		if (outLength) { *outLength = 0; }
		return nullptr;
	}

	size_t produced = 0;
	int group[4];
	int count = 0;
	for (size_t i = 0; i < size; i++)
	{
		int value = ValueOf((unsigned char)text[i]);
		// "=" has no value either, so padding is passed over just like a line break.
		if (value < 0) { continue; }
		group[count++] = value;
		if (count < 4) { continue; }
		// Four 6-bit values make three bytes, and the casts drop the bits that belong to the byte
		// before. "TWFu" is 19, 22, 5, 46 and gives 77, 97, 110, which is "Man".
		bytes[produced++] = (unsigned char)(group[0] << 2 | group[1] >> 4);
		bytes[produced++] = (unsigned char)(group[1] << 4 | group[2] >> 2);
		bytes[produced++] = (unsigned char)(group[2] << 6 | group[3]);
		count = 0;
	}
	// A single character left over carries only 6 bits, too few for a byte, and is dropped.
	if (count >= 2) { bytes[produced++] = (unsigned char)(group[0] << 2 | group[1] >> 4); }
	if (count == 3) { bytes[produced++] = (unsigned char)(group[1] << 4 | group[2] >> 2); }

	if (outLength) { *outLength = produced; }
	return bytes;
}

extern "C" char*
Kav_NewBase64Encode(const unsigned char* bytes, size_t length, int lineBreaks, size_t* outLength)
{
	size_t groups = (length + 2) / 3;
	// Counts the breaks between lines, none after the last: 48 bytes need 0, 49 bytes need 1.
	size_t lines = lineBreaks && length > 0 ? (length - 1) / kBytesPerLine : 0;
	char* text = (char*)malloc(groups * 4 + lines * 2 + 1);
	if (!text) { return nullptr; }

	size_t out = 0;
	size_t i = 0;
	while (i + 3 <= length)
	{
		unsigned char b0 = bytes[i], b1 = bytes[i + 1], b2 = bytes[i + 2];
		text[out++] = kAlphabet[b0 >> 2];
		text[out++] = kAlphabet[(b0 & 3) << 4 | b1 >> 4];
		text[out++] = kAlphabet[(b1 & 15) << 2 | b2 >> 6];
		text[out++] = kAlphabet[b2 & 63];
		i += 3;
		// i moves in steps of 3 and 48 is a multiple of 3, so no line end is stepped over.
		if (lineBreaks && i % kBytesPerLine == 0 && i < length)
		{
			text[out++] = '\r';
			text[out++] = '\n';
		}
	}
	size_t left = length - i;
	if (left == 2)
	{
		unsigned char b0 = bytes[i], b1 = bytes[i + 1];
		text[out++] = kAlphabet[b0 >> 2];
		text[out++] = kAlphabet[(b0 & 3) << 4 | b1 >> 4];
		text[out++] = kAlphabet[(b1 & 15) << 2];
		text[out++] = '=';
	}
	else if (left == 1)
	{
		unsigned char b0 = bytes[i];
		text[out++] = kAlphabet[b0 >> 2];
		text[out++] = kAlphabet[(b0 & 3) << 4];
		text[out++] = '=';
		text[out++] = '=';
	}
	text[out] = '\0';
	if (outLength) { *outLength = out; }
	return text;
}
