/*
 * Null-tolerant comparisons, then a string that holds its text either in fString, a heap block it
 * frees, or in fReference, a pointer it does not own. Appending and trimming first call
 * Materialize, which leaves fReference null so that they can work on fString alone. A newly made
 * block goes to Adopt, which frees the old one. The path methods are built on TrimTrailing and
 * Append, with the separators taken from fSeparators.
 */
#include "Kav_String.h"

#include <stdlib.h>
#include <string.h>
#include <strings.h>

// Null sorts before any text, and two nulls are equal.
int
Kav_StringCompare(const char* a, const char* b)
{
	if (a && b)
	{
		return strcmp(a, b);
	}
	if (!a && !b)
	{
		return 0;
	}
	return a ? 1 : -1;
}

int
Kav_StringCompareNoCase(const char* a, const char* b)
{
	if (a && b)
	{
		return strcasecmp(a, b);
	}
	if (!a && !b)
	{
		return 0;
	}
	return a ? 1 : -1;
}

// Points at the tail of text that is as long as suffix: for "a.png" and ".png" that is text + 5 -
// 4. Null when text is the shorter.
static const char*
SuffixStart(const char* text, const char* suffix)
{
	if (!text || !suffix)
	{
		return NULL;
	}
	size_t textLength = strlen(text);
	size_t suffixLength = strlen(suffix);
	return textLength >= suffixLength ? text + textLength - suffixLength : NULL;
}

bool
Kav_StringEndsWith(const char* text, const char* suffix)
{
	const char* start = SuffixStart(text, suffix);
	return start && strcmp(start, suffix) == 0;
}

bool
Kav_StringEndsWithNoCase(const char* text, const char* suffix)
{
	const char* start = SuffixStart(text, suffix);
	return start && strcasecmp(start, suffix) == 0;
}

bool
Kav_StringStartsWith(const char* text, const char* prefix)
{
	if (!text || !prefix)
	{
		return false;
	}
	return strncmp(text, prefix, strlen(prefix)) == 0;
}

bool
Kav_StringIsEmpty(const char* text)
{
	return !text || text[0] == '\0';
}

namespace Kav
{

static const char kPathSeparators[] = "/";

String::String() :
	fString(NULL),
	fReference(NULL),
	fAllocator(NULL),
	fSeparators(kPathSeparators)
{
}

String::String(Kav_Allocator* allocator) :
	fString(NULL),
	fReference(NULL),
	fAllocator(allocator),
	fSeparators(kPathSeparators)
{
}

String::String(Kav_Allocator* allocator, const char* text) :
	fString(text ? Kav_CheckedStrdup(text) : NULL),
	fReference(NULL),
	fAllocator(allocator),
	fSeparators(kPathSeparators)
{
}

String::String(const char* text) :
	fString(text ? Kav_CheckedStrdup(text) : NULL),
	fReference(NULL),
	fAllocator(NULL),
	fSeparators(kPathSeparators)
{
}

String::~String()
{
	free(fString);
}

void
String::Materialize()
{
	if (!fReference)
	{
		return;
	}
	const char* reference = fReference;
	fReference = NULL;
	if (reference != fString)
	{
		Adopt(Kav_CheckedStrdup(reference));
	}
}

void
String::Adopt(char* block)
{
	free(fString);
	fString = block;
}

bool
String::IsSeparator(char c) const
{
	// strchr also finds the terminator, so without the first test the end of a text would count as
	// a separator.
	return c != '\0' && strchr(fSeparators, c) != NULL;
}

void
String::SetReference(const char* text)
{
	Adopt(NULL);
	fReference = text;
}

void
String::Set(const char* text)
{
	fReference = NULL;
	// Setting the string to its own block must not free it.
	if (text == fString)
	{
		return;
	}
	Adopt(text ? Kav_CheckedStrdup(text) : NULL);
}

void
String::Append(const char* text)
{
	Materialize();
	size_t oldLength = fString ? strlen(fString) : 0;
	size_t textLength = strlen(text);
	char* block = static_cast<char*>(Kav_CheckedMalloc(oldLength + textLength + 1));
	if (fString)
	{
		memcpy(block, fString, oldLength);
	}
	memcpy(block + oldLength, text, textLength + 1);
	// The old block is freed last, since text may point into it.
	Adopt(block);
}

char*
String::Reserve(size_t length)
{
	fReference = NULL;
	Adopt(static_cast<char*>(Kav_CheckedMalloc(length + 1)));
	return fString;
}

void
String::TrimLeading(const char* set)
{
	if (Kav_StringIsEmpty(set))
	{
		return;
	}
	Materialize();
	if (Kav_StringIsEmpty(fString))
	{
		return;
	}
	size_t run = strspn(fString, set);
	if (run == 0)
	{
		return;
	}
	Adopt(Kav_CheckedStrdup(fString + run));
}

void
String::TrimTrailing(const char* set)
{
	if (Kav_StringIsEmpty(set))
	{
		return;
	}
	Materialize();
	if (Kav_StringIsEmpty(fString))
	{
		return;
	}
	size_t length = strlen(fString);
	size_t kept = length;
	while (kept > 0 && strchr(set, fString[kept - 1]))
	{
		--kept;
	}
	if (kept == length)
	{
		return;
	}
	if (kept == 0)
	{
		// Trimming everything away leaves an owned empty text, not a null string.
		Adopt(Kav_CheckedStrdup(""));
		return;
	}
	fString = static_cast<char*>(Kav_CheckedRealloc(fString, kept + 1));
	fString[kept] = '\0';
}

void
String::Trim(const char* set)
{
	TrimLeading(set);
	TrimTrailing(set);
}

// Joins with exactly one separator whether or not either side has one.
void
String::AppendPathComponent(const char* component)
{
	if (!component)
	{
		return;
	}
	Materialize();
	if (Kav_StringIsEmpty(fString))
	{
		Adopt(Kav_CheckedStrdup(component));
		return;
	}
	char last = fString[strlen(fString) - 1];
	bool componentStartsWithSeparator = IsSeparator(component[0]);
	// "a" + "b" gains a separator, "a/" + "/b" is first cut to "a", and "a/" + "b" or "a" + "/b"
	// joins as it is.
	if (!IsSeparator(last))
	{
		if (!componentStartsWithSeparator)
		{
			char separator[2] = { fSeparators[0], '\0' };
			Append(separator);
		}
	}
	else if (componentStartsWithSeparator)
	{
		TrimTrailing(fSeparators);
	}
	Append(component);
}

void
String::AppendSeparator()
{
	// The empty component does not start with a separator, so "a" becomes "a/", "a/" stays, and an
	// empty string stays empty.
	AppendPathComponent("");
}

void
String::RemoveTrailingSeparators()
{
	TrimTrailing(fSeparators);
}

// "a/b/" loses its trailing separator and is then cut at the last one left, giving "a". "/a"
// becomes empty, and "a", with no separator, stays as it is.
void
String::RemoveLastPathComponent()
{
	RemoveTrailingSeparators();
	if (Kav_StringIsEmpty(fString))
	{
		return;
	}
	char* cut = NULL;
	for (char* p = fString; *p; ++p)
	{
		if (IsSeparator(*p))
		{
			cut = p;
		}
	}
	if (!cut)
	{
		return;
	}
	size_t kept = cut - fString;
	fString = static_cast<char*>(Kav_CheckedRealloc(fString, kept + 1));
	fString[kept] = '\0';
}

// Trims the string itself, so "a/b/" becomes "a/b" and the result is "b". The pointer lies inside
// this string and lasts only until its next change; a text of separators alone gives null.
const char*
String::GetLastPathComponent()
{
	RemoveTrailingSeparators();
	const char* value = GetString();
	if (Kav_StringIsEmpty(value))
	{
		return NULL;
	}
	const char* component = value;
	for (const char* p = value; *p; ++p)
	{
		if (IsSeparator(*p))
		{
			component = p + 1;
		}
	}
	return component;
}

} // namespace Kav
