#ifndef Kav_FileName_H
#define Kav_FileName_H

#include <stddef.h>
#include <string>

namespace Kav
{

// The rules for file names given with a base directory: ".." components may
// move about inside the directory but never above it, and a name holds no
// NUL, which would end it early for the file system.
class FileName
{
	public:
		// Whether the length bytes of name hold a NUL; false for a null name.
		static bool HoldsNul(const char* name, size_t length);
		// The name with every NUL written as the two characters \0, for messages.
		static std::string Printable(const char* name, size_t length);
		// True when the name's ".." components lead out of its base
		// directory ("..", "../x", "a/../../x"); false for a null name.
		static bool LeavesBase(const char* name);
		// Whether the name holds a ".." component at all.
		static bool HasParentStep(const char* name);
		// The name with "." and ".." components folded away ("a/../b" is
		// "b"), so it resolves whether "a" exists or not. Only for names
		// that stay inside their base.
		static std::string Collapsed(const char* name);
};

} // namespace Kav

#endif
