#ifndef Kav_Display_H
#define Kav_Display_H

#include "Kav_Allocator.h"
#include "Kav_Rect.h"

#include <stdint.h>

struct lua_State;

namespace Kav
{

class BitmapPaint;
class DisplayDefaults;
class DisplayObject;
class DisplayViewport;
class GroupObject;
class MDisplayDelegate;
class MDisplayOwner;
class PlatformSurface;
class ProgramHeader;
class Renderer;
class Scene;
class ShaderFactory;
class SpritePlayer;
class StageObject;
class String;
class TextAtlas;
class TextLayoutQueue;
class TextureFactory;

// The display manager of a runtime: owns the renderer, the shader and texture
// factories, the scene with its stages, the content-scaling viewport, the
// platform's screen surface and the defaults that display.setDefault edits.
// It reads config.lua's content table at start-up, runs the per-frame update
// step, renders frames, and answers the size and coordinate questions of the
// display library and native objects, mostly by asking the viewport.
class Display
{
	public:
		enum DrawMode
		{
			kForceRenderDrawMode = 0,
			kNormalDrawMode,
			kWireframeDrawMode,
			kHybridDrawMode,
			kDebugDrawMode
		};

	public:
		Display(MDisplayOwner& owner);
		virtual ~Display();

		Display(const Display&) = delete;
		Display& operator=(const Display&) = delete;

	public:
		// configIndex is the absolute stack index of the content table; false
		// (and no change) when already initialized.
		virtual bool Initialize(lua_State* L, int configIndex, int orientation);
		virtual void Teardown();
		virtual void Start();
		virtual void Restart();
		virtual void Restart(int orientation);
		virtual void Restart(int width, int height);
		virtual void Render();
		// Renders now, also outside the frame loop.
		virtual void Redraw();
		virtual void Invalidate();
		virtual StageObject* GetStage() const;
		virtual StageObject* GetOffscreenStage() const;
		// Renders the object, or without one the current stage, into a new
		// texture and returns a paint over it (owned by the caller). Bounds and
		// cropping limit the content area; reading back fills the texture's
		// bitmap, and outColor gets its first pixel. Null for empty or inverted
		// bounds and for an area with nothing on the screen.
		virtual BitmapPaint* Capture(
			DisplayObject* object, const Rect* bounds, bool readBack, bool unpremultiply,
			bool cropToScreen, const uint8_t* background, uint8_t* outColor);
		virtual void ReleaseGPUResources();
		virtual void ReinitializeRenderer();
		// Leaves suffix unchanged when no suffix applies.
		virtual void GetImageSuffix(String& suffix) const;
		// True when a suffixed file exists; result is the file name, not a path.
		virtual bool GetImageFilename(const char* filename, int baseDirectory, String& result) const;
		// Pushes nothing and returns false without a table.
		virtual bool PushImageSuffixTable() const;
		virtual StageObject* GetOverlay() const;
		virtual GroupObject* GetOrphanage() const;
		virtual StageObject* GetReserveStage() const;

		virtual int ScreenContentWidth() const;
		virtual int ScreenContentHeight() const;
		virtual int ViewableContentWidth() const;
		virtual int ViewableContentHeight() const;
		virtual float ActualContentWidth() const;
		virtual float ActualContentHeight() const;
		virtual int WindowWidth() const;
		virtual int WindowHeight() const;
		virtual int DeviceWidth() const;
		virtual int DeviceHeight() const;
		virtual int PointsWidth() const;
		virtual int PointsHeight() const;
		virtual int ContentWidth() const;
		virtual int ContentHeight() const;
		virtual int ScreenWidth() const;
		virtual int ScreenHeight() const;
		virtual float GetSx() const;
		virtual float GetSy() const;
		virtual float GetXOriginOffset() const;
		virtual float GetYOriginOffset() const;
		virtual float ScaledWidth() const;
		virtual float ScaledHeight() const;
		virtual void SetScaleMode(int mode, float screenWidth, float screenHeight);
		virtual int GetScaleMode() const;
		virtual void ContentToScreen(int& x, int& y) const;
		// Screen pixels to content units: screen × scale − origin.
		void ScreenToContent(float& x, float& y) const;
		virtual void ContentToScreen(int& x, int& y, int& w, int& h) const;
		virtual void ContentToPixels(int& x, int& y, int& w, int& h) const;
		virtual void GetContentRect(Rect& out) const;
		virtual const Rect& GetScreenContentBounds() const;
		virtual void WindowDidRotate(int orientation);
		virtual void WindowSizeChanged(int orientation, bool flag);
		virtual void UpdateContentScale();
		// After the surface changed size or turned: the content scale and
		// the viewport are computed again as at start.
		void Relayout();
		virtual bool HasWindowSizeChanged() const;
		virtual int GetRelativeOrientation() const;
		virtual int GetLaunchOrientation() const;
		virtual int GetContentOrientation() const;
		virtual int GetSurfaceOrientation() const;
		// Content units per point (not pixel), for placing native views; 1 and
		// 1 without a surface.
		virtual void CalculateContentToScreenScale(float& sx, float& sy) const;

	public:
		void Update();
		// Finalizes and deletes the orphaned objects now; never re-entered.
		void Collect(lua_State* L);
		// Column-major 4x4 view and projection of the main pass.
		void ComputeFrustum(float* viewMatrix, float* projectionMatrix) const;
		void SetWireframeEnabled(bool enabled);

		void SetDelegate(MDisplayDelegate* delegate) { fDelegate = delegate; }
		MDisplayDelegate* GetDelegate() const { return fDelegate; }

		void SetMultisample(bool value) { fMultisample = value; }
		bool GetMultisample() const { return fMultisample; }

		int GetDrawMode() const { return fDrawMode; }
		void SetDrawMode(int mode) { fDrawMode = (uint8_t)mode; }

		DisplayDefaults& GetDefaults() const { return *fDefaults; }
		Scene& GetScene() const { return *fScene; }
		TextureFactory& GetTextureFactory() const { return *fTextureFactory; }
		TextLayoutQueue& GetTextLayoutQueue() const { return *fTextLayouts; }
		TextAtlas& GetTextAtlas() const { return *fTextAtlas; }
		SpritePlayer& GetSpritePlayer() const { return *fSpritePlayer; }
		// Null until Initialize, and without a screen surface.
		Renderer* GetRenderer() const { return fRenderer; }
		ShaderFactory* GetShaderFactory() const { return fShaderFactory; }
		PlatformSurface* GetSurface() const { return fSurface; }
		DisplayViewport& GetViewport() const { return *fViewport; }

		// Seconds between the last two rendered frames.
		float GetFrameDelta() const { return fFrameDelta; }
		uint64_t GetElapsedTime() const;
		double GetElapsedMS() const;

		float ContentScaleX() const { return GetSx(); }
		float ContentScaleY() const { return GetSy(); }

		MDisplayOwner& GetOwner() const { return fOwner; }
		lua_State* GetL() const;
		Kav_Allocator* GetAllocator() const;

	public:
		// Content units per screen pixel for a content size shown in a scale
		// mode on a screen of that many pixels. Aspects compare strictly, so
		// equal aspects scale by height in zoomEven and by width in letterbox.
		static void ComputeContentScale(
			int contentWidth, int contentHeight, int mode, float& sx, float& sy,
			float screenWidth, float screenHeight);

		static int GetMaxTextureSize();
		static const char* GetGlString(const char* name);
		static bool GetGpuSupportsHighPrecisionFragmentShaders();
		static int GetMaxVertexTextureUnits();

	private:
		void ReadContentTable(lua_State* L, int index, ProgramHeader& header);
		void ReadImageSuffixTable(lua_State* L, int index);
		void ReleaseImageSuffixTable();

	private:
		MDisplayOwner& fOwner;
		MDisplayDelegate* fDelegate;
		DisplayDefaults* fDefaults;
		float fFrameDelta;
		uint64_t fLastFrameTime;
		Renderer* fRenderer;
		ShaderFactory* fShaderFactory;
		SpritePlayer* fSpritePlayer;
		TextureFactory* fTextureFactory;
		// Outlives the scene: its texts leave the queue as they go.
		TextLayoutQueue* fTextLayouts;
		TextAtlas* fTextAtlas;
		Scene* fScene;
		DisplayViewport* fViewport;
		PlatformSurface* fSurface;
		// A Lua registry reference; kNoImageSuffixTable until the content table names suffixes.
		int fImageSuffixTable;
		static const int kNoImageSuffixTable = -2;
		uint8_t fDrawMode;
		bool fMultisample;
		bool fIsCollecting;
};

} // namespace Kav

#endif
