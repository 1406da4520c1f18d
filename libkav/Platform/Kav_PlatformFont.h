#ifndef Kav_PlatformFont_H
#define Kav_PlatformFont_H

#include "Kav_Allocator.h"

namespace Kav
{

// A face at a size, as the platform knows it. Whoever asked the platform for
// a font owns it and deletes it.
class PlatformFont
{
	public:
		PlatformFont() {}
		virtual ~PlatformFont();

		PlatformFont(const PlatformFont&) = delete;
		PlatformFont& operator=(const PlatformFont&) = delete;

	public:
		// An independent font of the same face and size, owned by the caller;
		// null without an allocator.
		virtual PlatformFont* Clone(Kav_Allocator* allocator) const = 0;
		virtual const char* Name() const = 0;
		virtual void SetSize(float size) = 0;
		virtual float Size() const = 0;
		// The platform's own font object.
		virtual void* NativeObject() const = 0;
};

} // namespace Kav

#endif
