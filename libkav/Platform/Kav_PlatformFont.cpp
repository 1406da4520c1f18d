#include "Kav_PlatformFont.h"

namespace Kav
{

PlatformFont::~PlatformFont()
{
}

} // namespace Kav
