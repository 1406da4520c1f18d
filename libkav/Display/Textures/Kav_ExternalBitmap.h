#ifndef Kav_ExternalBitmap_H
#define Kav_ExternalBitmap_H

#include "Kav_PlatformBitmap.h"

#include "OrvaneNative.h"

namespace Kav
{

// A bitmap whose size, format and pixels a plugin supplies through its
// callback record. The record is a copy; finalizing the plugin clears it, so
// the plugin is finalized once and never called afterwards.
class ExternalBitmap : public PlatformBitmap
{
	public:
		ExternalBitmap(const OrvaneExternalTextureCallbacks& callbacks, void* userData);
		virtual ~ExternalBitmap();

	public:
		virtual void* GetBits(Kav_Allocator* context) override;
		virtual void FreeBits() override;
		virtual uint32_t Width() const override;
		virtual uint32_t Height() const override;
		virtual Format GetFormat() const override;
		virtual bool IsProperty(PropertyMask mask) const override;
		virtual void SetProperty(PropertyMask mask, bool newValue) override;
		virtual Orientation GetOrientation() const override;

	public:
		// The plugin's finalize callback, once.
		void Finalize();
		// The field callback's result count; 0 without one.
		int PushField(lua_State* L, const char* key) const;
		void* GetUserData() const { return fUserData; }

		// The bitmap format of a plugin's format code.
		static Format FormatForExternal(int format);

	private:
		OrvaneExternalTextureCallbacks fCallbacks;
		void* fUserData;
};

} // namespace Kav

#endif
