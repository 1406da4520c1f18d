/*
 * Keeps one precision for each value type, turns that table into shader macro definitions, and
 * converts between names and enum values. The constructor fills the whole table and the setters
 * ignore kInvalid. CopyHeaderSource then writes the chosen precisions for OpenGL ES, or blank
 * macros for desktop OpenGL.
 */
#include "Kav_ProgramHeader.h"

#include <stdio.h>
#include <string.h>

namespace Kav
{

// Indexed by _Type, so the order must follow the enum: TypeForString returns the index of the
// match.
static const char* const kTypeNames[ProgramHeader::kNumTypes] = {
	"P_DEFAULT", "P_RANDOM", "P_POSITION", "P_NORMAL", "P_UV", "P_COLOR"
};

// Indexed by _Precision, from kLow to kHigh.
static const char* const kPrecisionNames[] = { "lowp", "mediump", "highp" };

ProgramHeader::ProgramHeader()
{
	fPrecisions[kDefault] = kHigh;
	fPrecisions[kRandom] = kHigh;
	fPrecisions[kPosition] = kMedium;
	fPrecisions[kNormal] = kMedium;
	fPrecisions[kUV] = kMedium;
	fPrecisions[kColor] = kLow;
}

void
ProgramHeader::SetPrecision(_Precision precision)
{
	if (precision == kInvalid)
	{
		return;
	}
	for (int i = 0; i < kNumTypes; i++)
	{
		fPrecisions[i] = precision;
	}
}

void
ProgramHeader::SetPrecision(_Type type, _Precision precision)
{
	// The cast turns a negative type, such as the -1 TypeForString returns for an unknown name,
	// into a large number, so one comparison rejects both ends.
	if ((unsigned int)type >= kNumTypes || precision == kInvalid)
	{
		return;
	}
	fPrecisions[type] = precision;
}

ProgramHeader::_Precision
ProgramHeader::GetPrecision(_Type type) const
{
	if ((unsigned int)type >= kNumTypes)
	{
		return kInvalid;
	}
	return _Precision(fPrecisions[type]);
}

void
ProgramHeader::CopyHeaderSource(Program::_Language language, char* buffer, int size) const
{
	if (!buffer || size <= 0)
	{
		return;
	}
	if (language == Program::kOpenGL)
	{
		// The macros expand to nothing, so "P_COLOR vec4" becomes plain "vec4" and the precision
		// table plays no part.
		static const char kDesktopHeader[] =
			"#version 110\n\n"
			"#define lowp\n#define mediump\n#define highp\n\n"
			"#define P_DEFAULT\n#define P_RANDOM\n#define P_POSITION\n#define P_NORMAL\n#define P_UV\n#define P_COLOR\n\n";
		strncpy(buffer, kDesktopHeader, size);
		// strncpy writes no terminator when the text fills the buffer.
		buffer[size - 1] = '\0';
		return;
	}
	const char* names[kNumTypes];
	for (int i = 0; i < kNumTypes; i++)
	{
		const char* name = StringForPrecision(_Precision(fPrecisions[i]));
		// A null argument for a string conversion in snprintf is undefined behaviour, hence the
		// empty string.
		names[i] = name ? name : "";
	}
	snprintf(buffer, size,
		"\n#define P_DEFAULT\t%s\n#define P_RANDOM\t%s\n#define P_POSITION\t%s\n#define P_NORMAL\t%s\n#define P_UV\t\t%s\n#define P_COLOR\t%s\n\n",
		names[kDefault], names[kRandom], names[kPosition], names[kNormal], names[kUV], names[kColor]);
}

ProgramHeader::_Type
ProgramHeader::TypeForString(const char* name)
{
	if (!name)
	{
		return _Type(-1);
	}
	for (int i = 0; i < kNumTypes; i++)
	{
		if (strcmp(name, kTypeNames[i]) == 0)
		{
			return _Type(i);
		}
	}
	return _Type(-1);
}

ProgramHeader::_Precision
ProgramHeader::PrecisionForString(const char* name)
{
	if (!name)
	{
		return kInvalid;
	}
	for (int i = kLow; i <= kHigh; i++)
	{
		if (strcmp(name, kPrecisionNames[i]) == 0)
		{
			return _Precision(i);
		}
	}
	return kInvalid;
}

const char*
ProgramHeader::StringForPrecision(_Precision precision)
{
	if (precision < kLow || precision > kHigh)
	{
		return NULL;
	}
	return kPrecisionNames[precision];
}

} // namespace Kav
