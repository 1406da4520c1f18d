#ifndef Kav_Uniform_H
#define Kav_Uniform_H

#include "Kav_CPUResource.h"

#include <stdint.h>

namespace Kav
{

// One shader uniform value on the CPU side. Its value reaches shaders only
// through a bind: writing a value neither invalidates nor re-binds it.
class Uniform : public CPUResource
{
	public:
		enum _DataType : int32_t
		{
			kScalar = 0,
			kVec2,
			kVec3,
			kVec4,
			kMat3,
			kMat4,

			kNumDataTypes
		};

	public:
		Uniform(Kav_Allocator* allocator, _DataType dataType);
		virtual ~Uniform();

		Uniform(const Uniform&) = delete;
		Uniform& operator=(const Uniform&) = delete;

	public:
		virtual _ResourceType GetType() const;
		virtual void Allocate();
		virtual void Deallocate();

	public:
		_DataType GetDataType() const { return fDataType; }
		uint32_t GetSizeInBytes() const;
		uint32_t GetNumValues() const;
		// Column-major for matrices.
		float* GetData() { return fData; }
		const float* GetData() const { return fData; }

		void GetValue(float& x) const;
		void GetValue(float& x, float& y) const;
		void GetValue(float& x, float& y, float& z) const;
		void GetValue(float& x, float& y, float& z, float& w) const;
		void SetValue(float x);
		void SetValue(float x, float y);
		void SetValue(float x, float y, float z);
		void SetValue(float x, float y, float z, float w);

		static _DataType DataTypeForString(const char* name);
		static uint32_t NumValuesForDataType(_DataType dataType);

	private:
		_DataType fDataType;
		float* fData;
};

} // namespace Kav

#endif
