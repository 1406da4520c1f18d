#ifndef Kav_EventNames_H
#define Kav_EventNames_H

#include <stddef.h>

// Code-to-name lookup for the event classes; free of Lua so the classes can
// name their types without the field writers.

namespace Kav
{

namespace EventFields
{

// The name of code in a table of count names, or null outside it.
inline const char*
NameForCode(const char* const* names, int count, int code)
{
	return code >= 0 && code < count ? names[code] : NULL;
}

} // namespace EventFields

} // namespace Kav

#endif
