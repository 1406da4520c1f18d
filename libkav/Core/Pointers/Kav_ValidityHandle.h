#ifndef Kav_ValidityHandle_H
#define Kav_ValidityHandle_H

#include "Kav_RefCount.h"

#include <stddef.h>

namespace Kav
{

// Shared flag block that tells holders whether an owner is still alive. The
// block's value is 256 x (handles sharing it) + flag, where the flag is 0
// while the owner lives and 0xff after Invalidate.
class ValidityHandle
{
	public:
		ValidityHandle() :
			fCount(NULL) {}
		ValidityHandle(const ValidityHandle& rhs);
		~ValidityHandle();

		ValidityHandle& operator=(const ValidityHandle& rhs);

	public:
		// Used by the owner: a new block held by this handle.
		void Create();
		// Used by the owner when it goes away.
		void Invalidate();
		bool IsValid() const;

		int32_t GetValue() const { return fCount ? fCount->GetValue() : 0; }

	private:
		void Retain();
		void Release();

	private:
		RefCount* fCount;
};

} // namespace Kav

#endif
