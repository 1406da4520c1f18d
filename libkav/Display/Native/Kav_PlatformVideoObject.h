#ifndef Kav_PlatformVideoObject_H
#define Kav_PlatformVideoObject_H

#include "Kav_MFrameParticipant.h"
#include "Kav_PlatformDisplayObject.h"
#include "Kav_SharedPtr.h"

#include <memory>

namespace Kav
{

class BitmapPaint;
class MVideoSource;
class RectObject;
class TextureResource;

// native.newVideo, and the picture of the full-screen player: a video drawn
// by the engine inside the display tree from the platform's decoder. Its
// clock is the runtime's, so virtual time moves it frame by frame. It raises
// "video" events: "ready" once per view, "ended" once per end, "failed".
class PlatformVideoObject : public PlatformDisplayObject, public MFrameParticipant
{
	public:
		enum FillMode
		{
			kLetterbox = 0,
			kZoomEven,
			kZoomStretch
		};

		// Hears the events in place of Lua (the full-screen player); phase -1
		// tells that the object is going away. The observer may delete the
		// object while it hears the end or a failure.
		typedef void (*Observer)(void* user, int phase);

	public:
		// Takes ownership of source.
		PlatformVideoObject(const Rect& bounds, MVideoSource* source);
		virtual ~PlatformVideoObject();

	public:
		virtual bool UpdateTransform(const Matrix& parentContentMatrix) override;
		virtual void Prepare(const Display& display) override;
		virtual void Draw(Renderer& renderer) const override;
		virtual void GetSelfBounds(Rect& out) const override;
		virtual void SetSelfBounds(float width, float height) override;
		virtual const LuaProxyVTable& ProxyVTable() const override;
		virtual void Preinitialize(const Display& display) override;
		virtual bool Initialize() override;
		virtual void DidRemoveFromParent(lua_State* L, GroupObject& parent) override;

		// MNativeProperties
		virtual int ValueForKey(lua_State* L, const char* key) const override;
		virtual bool SetValueForKey(lua_State* L, const char* key, int valueIndex) override;

		// MFrameParticipant
		virtual void UpdateFrame() override;

	public:
		// The result comes as "ready" or "failed" on the next frame; false when
		// it cannot be played.
		bool Load(const char* path, bool isRemote);
		// Called from an "ended" listener it starts again from the beginning.
		void Play();
		void Pause();
		void Seek(double seconds);

		void SetObserver(Observer observer, void* user);
		void SetFillMode(FillMode mode);
		FillMode GetFillMode() const { return fFillMode; }
		MVideoSource& GetSource() const { return *fSource; }

	private:
		void Dispatch(int phase);
		void UpdatePicture();
		void UpdateLayout();

	private:
		std::unique_ptr<MVideoSource> fSource;
		float fHalfWidth;
		float fHalfHeight;
		FillMode fFillMode;
		bool fIsMuted;
		bool fIsToggleEnabled;
		bool fIsReadyToPlay;
		bool fDidEnd;
		// Load results wait for the next frame, so listeners added after the
		// load hear them.
		bool fIsReadyPending;
		bool fIsFailurePending;
		bool fIsLayoutDirty;
		const Display* fDisplay;
		double fLastTime;
		unsigned fPictureSerial;
		int fPictureWidth;
		int fPictureHeight;
		Observer fObserver;
		void* fObserverUser;
		SharedPtr<TextureResource> fTexture;
		BitmapPaint* fPaint;
		std::unique_ptr<RectObject> fBackground;
		std::unique_ptr<RectObject> fPicture;
};

} // namespace Kav

#endif
