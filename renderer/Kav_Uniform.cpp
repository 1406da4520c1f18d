/*
 * Keeps one shader value in a zeroed heap buffer of floats whose length follows from the data
 * type. The constructor allocates it and the destructor frees it. The accessors copy leading
 * floats without looking at the type, so a shorter SetValue leaves the later components as they
 * were.
 */
#include "Kav_Uniform.h"

#include <stdlib.h>
#include <string.h>

namespace Kav
{

Uniform::Uniform(Kav_Allocator* allocator, _DataType dataType) :
	CPUResource(allocator),
	fDataType(dataType),
	fData(NULL)
{
	Allocate();
}

Uniform::~Uniform()
{
	Deallocate();
}

CPUResource::_ResourceType
Uniform::GetType() const
{
	return kUniform;
}

// Every uniform has room for at least four floats, so the value accessors
// never reach outside the buffer.
void
Uniform::Allocate()
{
	// Allocating again frees the old buffer first, so the value goes back to zeros and pointers
	// from GetData become invalid.
	Deallocate();
	uint32_t size = GetSizeInBytes();
	// A scalar needs 4 bytes and gets 16; a mat3 needs 9 * 4 = 36 and gets 36.
	uint32_t bytes = size > 4 * sizeof(float) ? size : 4 * sizeof(float);
	fData = static_cast<float*>(Kav_CheckedMalloc(bytes));
	memset(fData, 0, bytes);
}

void
Uniform::Deallocate()
{
	free(fData);
	fData = NULL;
}

uint32_t
Uniform::NumValuesForDataType(_DataType dataType)
{
	static const uint32_t kValues[kNumDataTypes] = { 1, 2, 3, 4, 9, 16 };
	// The type indexes the table, so a value outside the enum answers 0 here instead of reading
	// past it.
	if (dataType < kScalar || dataType >= kNumDataTypes)
	{
		return 0;
	}
	return kValues[dataType];
}

uint32_t
Uniform::GetNumValues() const
{
	return NumValuesForDataType(fDataType);
}

uint32_t
Uniform::GetSizeInBytes() const
{
	return GetNumValues() * sizeof(float);
}

void
Uniform::GetValue(float& x) const
{
	x = fData[0];
}

void
Uniform::GetValue(float& x, float& y) const
{
	x = fData[0];
	y = fData[1];
}

void
Uniform::GetValue(float& x, float& y, float& z) const
{
	x = fData[0];
	y = fData[1];
	z = fData[2];
}

void
Uniform::GetValue(float& x, float& y, float& z, float& w) const
{
	x = fData[0];
	y = fData[1];
	z = fData[2];
	w = fData[3];
}

void
Uniform::SetValue(float x)
{
	fData[0] = x;
}

void
Uniform::SetValue(float x, float y)
{
	fData[0] = x;
	fData[1] = y;
}

void
Uniform::SetValue(float x, float y, float z)
{
	fData[0] = x;
	fData[1] = y;
	fData[2] = z;
}

void
Uniform::SetValue(float x, float y, float z, float w)
{
	fData[0] = x;
	fData[1] = y;
	fData[2] = z;
	fData[3] = w;
}

Uniform::_DataType
Uniform::DataTypeForString(const char* name)
{
	static const char* const kNames[kNumDataTypes] = { "scalar", "vec2", "vec3", "vec4", "mat3", "mat4" };
	if (!name)
	{
		// A null name and an unknown one both give a scalar.
		return kScalar;
	}
	for (int i = 0; i < kNumDataTypes; i++)
	{
		if (strcmp(name, kNames[i]) == 0)
		{
			return _DataType(i);
		}
	}
	return kScalar;
}

} // namespace Kav
