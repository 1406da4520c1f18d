#ifndef Kav_ProgramHeader_H
#define Kav_ProgramHeader_H

#include "Kav_Program.h"

#include <stdint.h>

namespace Kav
{

// The precisions a game chooses for its shaders, written as a block of
// #defines in front of every shader source.
class ProgramHeader
{
	public:
		enum _Type : int32_t
		{
			kDefault = 0,
			kRandom,
			kPosition,
			kNormal,
			kUV,
			kColor,

			kNumTypes
		};

		enum _Precision : int32_t
		{
			kInvalid = -1,
			kLow = 0,
			kMedium,
			kHigh
		};

	public:
		ProgramHeader();

	public:
		// -1 changes nothing.
		void SetPrecision(_Precision precision);
		void SetPrecision(_Type type, _Precision precision);
		_Precision GetPrecision(_Type type) const;

		void CopyHeaderSource(Program::_Language language, char* buffer, int size) const;

		static _Type TypeForString(const char* name);
		static _Precision PrecisionForString(const char* name);
		static const char* StringForPrecision(_Precision precision);

	private:
		int8_t fPrecisions[kNumTypes];
};

} // namespace Kav

#endif
