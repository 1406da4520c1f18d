#ifndef Kav_RefCount_H
#define Kav_RefCount_H

#include <stddef.h>
#include <stdint.h>

namespace Kav
{

// A plain heap count, 0 when created.
class RefCount
{
	public:
		static RefCount* Create();
		static void Destroy(RefCount* count);
		// Subtracts one; true (and the block freed) when it was the last.
		static bool Release(RefCount* count);

	public:
		void Retain() { ++fValue; }
		int32_t GetValue() const { return fValue; }

		// Raw access for owners that pack flags into the value.
		int32_t& Value() { return fValue; }

	private:
		RefCount() :
			fValue(0) {}

	private:
		int32_t fValue;
};

} // namespace Kav

#endif
