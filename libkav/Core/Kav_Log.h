#ifndef Kav_Log_H
#define Kav_Log_H

#include <stdarg.h>
#include <stddef.h>

#if defined(__GNUC__)
#define KAV_PRINTF_LIKE(formatIndex, firstArgument) __attribute__((format(printf, formatIndex, firstArgument)))
#else
#define KAV_PRINTF_LIKE(formatIndex, firstArgument)
#endif

// The console writer behind every engine diagnostic. Every message goes to
// standard output after the process name and ": ", ended by one newline and
// flushed at once. On a terminal the time stamp ("MMM dd HH:mm:ss.SSS: ")
// comes first; elsewhere a message is one line, its inner newlines written as
// carriage returns. Writes nothing and returns 0 while logging is disabled.
int Kav_LogV(const char* format, va_list arguments);
int Kav_Log(const char* format, ...) KAV_PRINTF_LIKE(1, 2);
int Kav_Print(const char* format, ...) KAV_PRINTF_LIKE(1, 2);

// The game's print: the text as it stands and a newline when it has none,
// without time stamp or process name, whatever the log switch says.
void Kav_ConsoleWrite(const char* text, size_t length);

// Logs prefix as plain text (never format directives), then the formatted
// message; a format that cannot be expanded is written as it stands.
void Kav_LogPrefixV(const char* prefix, const char* format, va_list arguments);

// The process-wide log switch (logging starts enabled).
void Kav_LogEnable();
void Kav_LogDisable();
bool Kav_IsLogEnabled();

extern "C"
{
	int OrvaneLog(const char* format, ...) KAV_PRINTF_LIKE(1, 2);
	int OrvaneLogV(const char* format, va_list arguments);
}

#endif
