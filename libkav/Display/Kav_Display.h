#ifndef Kav_Display_H
#define Kav_Display_H

#include "Kav_Allocator.h"

struct lua_State;

namespace Kav
{

class MDisplayDelegate;
class Runtime;
class StageObject;

// The display manager of a runtime. This build runs the per-frame update step
// (frame delegate, enterFrame, lateUpdate) and keeps the start-up state; the
// renderer, scene, stages and content scaling arrive with the display tree.
class Display
{
	public:
		Display(Runtime& owner);
		virtual ~Display();

		Display(const Display&) = delete;
		Display& operator=(const Display&) = delete;

	public:
		// configIndex is the absolute stack index of the content table.
		virtual bool Initialize(lua_State* L, int configIndex, int orientation);
		virtual void Teardown();
		virtual void Start();
		virtual void Render();
		virtual void Invalidate();
		virtual StageObject* GetStage() const;

	public:
		void Update();
		void Collect(lua_State* L);

		void SetDelegate(MDisplayDelegate* delegate) { fDelegate = delegate; }
		MDisplayDelegate* GetDelegate() const { return fDelegate; }

		void SetMultisample(bool value) { fMultisample = value; }
		bool GetMultisample() const { return fMultisample; }

		Runtime& GetRuntime() const { return fOwner; }
		lua_State* GetL() const;
		Kav_Allocator* GetAllocator() const;

	public:
		// The renderer's answers when it cannot ask the GPU.
		static int GetMaxTextureSize();
		static const char* GetGlString(const char* name);
		static bool GetGpuSupportsHighPrecisionFragmentShaders();
		static int GetMaxVertexTextureUnits();

	private:
		Runtime& fOwner;
		MDisplayDelegate* fDelegate;
		bool fMultisample;
		bool fIsInitialized;
};

} // namespace Kav

#endif
