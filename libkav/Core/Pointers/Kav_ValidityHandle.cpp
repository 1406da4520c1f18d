/*
 * Packs a holder count and an invalid flag into one shared value, so copies of a handle can learn
 * that the owner has gone. Copies add a holder, and Invalidate marks the block for all of them
 * without releasing it.
 */
#include "Kav_ValidityHandle.h"

#include <stddef.h>

namespace Kav
{

// One holder is worth 256, which leaves the low 8 bits to the flag.
static const int32_t kHolder = 256;
static const int32_t kInvalidFlag = 0xff;

ValidityHandle::ValidityHandle(const ValidityHandle& rhs) :
	fCount(rhs.fCount)
{
	Retain();
}

ValidityHandle::~ValidityHandle()
{
	Release();
}

ValidityHandle&
ValidityHandle::operator=(const ValidityHandle& rhs)
{
	if (this != &rhs && fCount != rhs.fCount)
	{
		Release();
		fCount = rhs.fCount;
		Retain();
	}
	return *this;
}

void
ValidityHandle::Create()
{
	Release();
	fCount = RefCount::Create();
	fCount->Value() += kHolder;
}

void
ValidityHandle::Invalidate()
{
	if (fCount)
	{
		fCount->Value() |= kInvalidFlag;
	}
}

bool
ValidityHandle::IsValid() const
{
	return fCount && (fCount->GetValue() & 0xff) == 0;
}

void
ValidityHandle::Retain()
{
	if (fCount)
	{
		fCount->Value() += kHolder;
	}
}

// The last holder frees the block whatever the flag says.
void
ValidityHandle::Release()
{
	if (!fCount)
	{
		return;
	}
	// At least two holders remain if the value is 512 or more, whatever the flag. Two holders
	// after Invalidate make 767; the first release leaves 511, and the second frees the block.
	if (fCount->GetValue() >= 2 * kHolder)
	{
		fCount->Value() -= kHolder;
	}
	else
	{
		RefCount::Destroy(fCount);
	}
	fCount = NULL;
}

} // namespace Kav
