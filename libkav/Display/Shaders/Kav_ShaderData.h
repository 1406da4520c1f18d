#ifndef Kav_ShaderData_H
#define Kav_ShaderData_H

#include "Kav_Allocator.h"
#include "Kav_WeakPtr.h"

#include "Kav_Uniform.h"

struct lua_State;

namespace Kav
{

class LuaUserdataProxy;
class MPaintObserver;
class Paint;
class Shader;
class ShaderResource;

// The parameter block of one effect instance: up to four values stored
// either per vertex (four floats copied into a_UserData) or in four
// uniforms (u_UserData0-3), as the effect's resource decides.
class ShaderData
{
	public:
		enum
		{
			kNumData = 4
		};

	public:
		explicit ShaderData(const WeakPtr<ShaderResource>& resource);
		~ShaderData();

		ShaderData(const ShaderData&) = delete;
		ShaderData& operator=(const ShaderData&) = delete;

	public:
		// Same resource and values, no owner. Empty when the resource is gone.
		ShaderData* Clone(Kav_Allocator* allocator) const;

		// The first shader to take the block keeps it.
		void SetOwner(Shader* owner);
		Shader* GetOwner() const { return fOwner; }

		// Creates the uniform when the slot is empty; either way the owning
		// paint learns that its uniforms changed.
		void InitializeUniform(Kav_Allocator* allocator, int index, Uniform::_DataType dataType);
		Uniform* GetUniform(int index) const;

		float GetVertexValue(int index) const;
		const float* GetVertexData() const { return fVertexData; }
		void SetVertexValue(int index, float value);

		// A number for a scalar uniform, else an array of its values in
		// storage order; nothing (0) for an empty slot.
		int PushUniform(lua_State* L, int index) const;
		// A scalar takes lua_tonumber; a longer uniform takes a table's
		// elements (missing ones become 0) or spreads any other value over
		// all its values. An empty slot is ignored.
		void SetUniform(lua_State* L, int valueIndex, int index);

		// The parameters' Lua view, made on first use.
		void PushProxy(lua_State* L);
		void DetachProxy()
		{
			fProxy = NULL;
			fProxyState = NULL;
		}

		const WeakPtr<ShaderResource>& GetResource() const { return fResource; }

		// Hands the uniforms to the observer's release queue (a frame may still
		// bind them), or deletes them when no observer ever drew with them.
		void ReleaseUniforms(MPaintObserver* observer);

	private:
		Paint* GetPaint() const;

	private:
		LuaUserdataProxy* fProxy;
		// The main thread of the state that owns the userdata.
		lua_State* fProxyState;
		float fVertexData[kNumData];
		Uniform* fUniforms[kNumData];
		WeakPtr<ShaderResource> fResource;
		Shader* fOwner;
};

} // namespace Kav

#endif
