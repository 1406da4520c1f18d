#include "Kav_Log.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <string>

// The log switch is the only state kept between messages: whether standard
// output is a terminal is asked per message, as tests and hosts redirect it.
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
// after which the narrow writes of Lua's io.write would be dropped.
static void
WriteLine(std::string& line)
{
	if (line.empty() || line.back() != '\n')
	{
		line += '\n';
	}
	fwrite(line.data(), 1, line.size(), stdout);
	fflush(stdout);
}

// "MMM dd HH:mm:ss.SSS: " in local time, English month names whatever the
// locale, so a log reads the same everywhere.
static void
AppendTimeStamp(std::string& line)
{
	static const char kMonths[12][4] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
	struct timespec now;
	clock_gettime(CLOCK_REALTIME, &now);
	struct tm local;
	localtime_r(&now.tv_sec, &local);
	char stamp[80];
	snprintf(stamp, sizeof(stamp), "%s %02d %02d:%02d:%02d.%03ld: ", kMonths[local.tm_mon % 12], local.tm_mday,
		local.tm_hour, local.tm_min, local.tm_sec, now.tv_nsec / 1000000);
	line += stamp;
}

// One engine message, after the process name: on a terminal a person reads
// it, so it carries the time and keeps its lines; elsewhere (a pipe, a log
// file) it is one record, its inner newlines written as carriage returns, so
// that a traceback stays on the line of its error.
static void
WriteRecord(const char* text, size_t length)
{
	bool isTerminal = isatty(STDOUT_FILENO) == 1;
	std::string line;
	if (isTerminal)
	{
		AppendTimeStamp(line);
	}
	line += program_invocation_short_name;
	line += ": ";
	size_t start = line.size();
	line.append(text, length);
	if (!isTerminal)
	{
		size_t end = line.size() - (length > 0 && text[length - 1] == '\n' ? 1 : 0);
		for (size_t i = start; i < end; i++)
		{
			if (line[i] == '\n') { line[i] = '\r'; }
		}
	}
	WriteLine(line);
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

// The game's print: its text as it stands, one line per call.
void
Kav_ConsoleWrite(const char* text, size_t length)
{
	std::string line(text ? text : "", text ? length : 0);
	WriteLine(line);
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
		WriteRecord(format, strlen(format));
		return -1;
	}
	WriteRecord(message.data(), message.size());
	return 0;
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
	WriteRecord(line.data(), line.size());
}
