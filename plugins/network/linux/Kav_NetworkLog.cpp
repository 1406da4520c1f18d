/*
 * Formats an error into a 1024-byte buffer, cutting longer text, and logs it with a prefix.
 */
#include "Kav_NetworkLog.h"

#include <stdio.h>

namespace Kav
{

void
NetworkLog::Error(const char* format, ...)
{
	char message[1024];
	va_list arguments;
	va_start(arguments, format);
	vsnprintf(message, sizeof(message), format, arguments);
	va_end(arguments);
	OrvaneLog("ERROR: network: %s", message);
}

} // namespace Kav
