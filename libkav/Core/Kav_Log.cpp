#include "Kav_Log.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <string>

static bool sLogDisabled = false;

void
Kav_LogEnable()
{
	sLogDisabled = false;
}

void
Kav_LogDisable()
{
	sLogDisabled = true;
}

bool
Kav_IsLogEnabled()
{
	return !sLogDisabled;
}

// Narrow output only: a wide write would make standard output wide-oriented,
// after which the narrow writes of Lua's io.write would be dropped. Each
// message is one write of its own text, ended by a newline, so a game's print
// output reads as the game wrote it.
static int
WriteMessage(const char* text, size_t length)
{
	std::string line(text, length);
	if (length == 0 || text[length - 1] != '\n')
	{
		line += '\n';
	}
	fwrite(line.data(), 1, line.size(), stdout);
	fflush(stdout);
	return 0;
}

static bool
Format(std::string& out, const char* format, va_list arguments)
{
	char buffer[1024];
	va_list copy;
	va_copy(copy, arguments);
	int length = vsnprintf(buffer, sizeof(buffer), format, copy);
	va_end(copy);
	if (length < 0)
	{
		return false;
	}
	if (static_cast<size_t>(length) < sizeof(buffer))
	{
		out.append(buffer, length);
		return true;
	}
	size_t start = out.size();
	out.resize(start + length + 1);
	va_copy(copy, arguments);
	vsnprintf(&out[start], length + 1, format, copy);
	va_end(copy);
	out.resize(start + length);
	return true;
}

void
Kav_ConsoleWrite(const char* text, size_t length)
{
	WriteMessage(text ? text : "", text ? length : 0);
}

int
Kav_LogV(const char* format, va_list arguments)
{
	if (sLogDisabled)
	{
		return 0;
	}
	if (!format)
	{
		format = "";
	}
	std::string message;
	if (!Format(message, format, arguments))
	{
		WriteMessage(format, strlen(format));
		return -1;
	}
	return WriteMessage(message.data(), message.size());
}

int
Kav_Log(const char* format, ...)
{
	va_list arguments;
	va_start(arguments, format);
	int result = Kav_LogV(format, arguments);
	va_end(arguments);
	return result;
}

int
Kav_Print(const char* format, ...)
{
	va_list arguments;
	va_start(arguments, format);
	int result = Kav_LogV(format, arguments);
	va_end(arguments);
	return result;
}

int
OrvaneLog(const char* format, ...)
{
	va_list arguments;
	va_start(arguments, format);
	int result = Kav_LogV(format, arguments);
	va_end(arguments);
	return result;
}

int
OrvaneLogV(const char* format, va_list arguments)
{
	return Kav_LogV(format, arguments);
}

// The prefix is text, never format directives.
void
Kav_LogPrefixV(const char* prefix, const char* format, va_list arguments)
{
	if (sLogDisabled)
	{
		return;
	}
	std::string line(prefix ? prefix : "");
	const char* text = format ? format : "";
	if (!Format(line, text, arguments))
	{
		line += text;
	}
	WriteMessage(line.data(), line.size());
}
