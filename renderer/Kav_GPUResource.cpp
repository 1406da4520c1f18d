/*
 * Starts a backend object with a null name handle, which subclasses can set.
 */
#include "Kav_GPUResource.h"

#include <stddef.h>

namespace Kav
{

GPUResource::GPUResource() :
	fNameHandle(NULL)
{
}

GPUResource::~GPUResource()
{
}

} // namespace Kav
