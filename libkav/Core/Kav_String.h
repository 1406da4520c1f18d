#ifndef Kav_String_H
#define Kav_String_H

#include "Kav_Allocator.h"

// Null-safe text functions.
int Kav_StringCompare(const char* a, const char* b);
int Kav_StringCompareNoCase(const char* a, const char* b);
bool Kav_StringEndsWith(const char* text, const char* suffix);
bool Kav_StringEndsWithNoCase(const char* text, const char* suffix);
bool Kav_StringStartsWith(const char* text, const char* prefix);
bool Kav_StringIsEmpty(const char* text);

namespace Kav
{

// Owned or borrowed NUL-terminated text, used for names and paths ("/" is
// the path separator). Every change first turns a borrowed text into an owned
// copy; a null string is distinct from the empty text.
class String
{
	public:
		String();
		String(Kav_Allocator* allocator);
		String(Kav_Allocator* allocator, const char* text);
		String(const char* text);
		~String();

		String(const String&) = delete;
		String& operator=(const String&) = delete;

	public:
		const char* GetString() const { return fReference ? fReference : fString; }
		bool IsEmpty() const { return Kav_StringIsEmpty(GetString()); }
		Kav_Allocator* GetAllocator() const { return fAllocator; }

		// Borrows text without copying; the caller keeps it alive.
		void SetReference(const char* text);
		void Set(const char* text);
		void Append(const char* text);

		// A fresh block of length + 1 bytes for the caller to fill and terminate.
		char* Reserve(size_t length);

		void TrimLeading(const char* set);
		void TrimTrailing(const char* set);
		void Trim(const char* set);

		void AppendPathComponent(const char* component);
		void AppendSeparator();
		void RemoveTrailingSeparators();
		void RemoveLastPathComponent();
		const char* GetLastPathComponent();

	private:
		void Materialize();
		void Adopt(char* block);
		bool IsSeparator(char c) const;

	private:
		char* fString;
		const char* fReference;
		Kav_Allocator* fAllocator;
		const char* fSeparators;
};

} // namespace Kav

#endif
