#ifndef Kav_Base64_H
#define Kav_Base64_H

#include <stddef.h>

// Base64 of RFC 4648 (A-Z, a-z, 0-9, "+", "/", "=" padding) for plugins and
// other native code. Results come from malloc and belong to the caller.
extern "C"
{
	// length -1: text is NUL-terminated. Bytes outside the alphabet are skipped;
	// a last group of two or three characters gives one or two bytes.
	unsigned char* Kav_NewBase64Decode(const char* text, long length, size_t* outLength);
	// lineBreaks non-zero: CR LF after every 64 characters that more follow.
	// Null when the allocation fails; outLength excludes the NUL.
	char* Kav_NewBase64Encode(const unsigned char* bytes, size_t length, int lineBreaks, size_t* outLength);
}

#endif
