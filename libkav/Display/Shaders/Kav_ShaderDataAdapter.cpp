/*
 * Connects Lua to a ShaderData block: the resource turns a parameter name into an index, and the
 * value is then read from or written to the vertex floats or the uniforms, whichever the resource
 * uses. The block caches its userdata proxy on first push. Either side may go first: the finalizer
 * clears the block's pointer, and the block's destructor invalidates the proxy.
 */
#include "Kav_ShaderDataAdapter.h"

#include "Kav_LuaContext.h"
#include "Kav_LuaUserdataProxy.h"
#include "Kav_MPaintObserver.h"
#include "Kav_Paint.h"
#include "Kav_Shader.h"
#include "Kav_ShaderData.h"
#include "Kav_ShaderResource.h"
#include "Kav_StringHash.h"

#include "lua.h"

namespace Kav
{

namespace
{

ShaderData*
DataOf(const LuaUserdataProxy& sender)
{
	return static_cast<ShaderData*>(sender.GetObject());
}

} // namespace

const ShaderDataAdapter&
ShaderDataAdapter::Constant()
{
	static const ShaderDataAdapter sAdapter;
	return sAdapter;
}

int
ShaderDataAdapter::ValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key) const
{
	ShaderData* data = DataOf(sender);
	// The block refers to its resource weakly; this shared reference keeps it alive for the call,
	// and is null when block or resource is gone.
	SharedPtr<ShaderResource> resource = data ? SharedPtr<ShaderResource>(data->GetResource()) : SharedPtr<ShaderResource>();
	int index = resource.NotNull() ? resource->GetDataIndex(key) : -1;
	if (index < 0)
	{
		return 0;
	}
	if (resource->UsesUniforms())
	{
		return data->PushUniform(L, index);
	}
	lua_pushnumber(L, data->GetVertexValue(index));
	return 1;
}

bool
ShaderDataAdapter::SetValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key, int valueIndex) const
{
	ShaderData* data = DataOf(sender);
	SharedPtr<ShaderResource> resource = data ? SharedPtr<ShaderResource>(data->GetResource()) : SharedPtr<ShaderResource>();
	if (resource.IsNull())
	{
		return false;
	}
	if (!resource->UsesUniforms())
	{
		int index = resource->GetDataIndex(key);
		if (index < 0)
		{
			return false;
		}
		data->SetVertexValue(index, (float)lua_tonumber(L, valueIndex));
		return true;
	}
	Uniform::_DataType dataType = Uniform::kScalar;
	int index = resource->GetUniformDataType(key, dataType);
	if (index < 0)
	{
		return false;
	}
	// SetUniform ignores an empty slot, so the uniform must exist before the value is stored.
	if (!data->GetUniform(index))
	{
		data->InitializeUniform(LuaContext::GetAllocator(L), index, dataType);
	}
	data->SetUniform(L, valueIndex, index);
	return true;
}

void
ShaderDataAdapter::WillFinalize(const LuaUserdataProxy& sender) const
{
	ShaderData* data = DataOf(sender);
	if (data)
	{
		// Without this the block would push, or later invalidate, a userdata that Lua has already
		// collected.
		data->DetachProxy();
	}
}

// No fixed keys: parameter names come from each effect's resource.
const StringHash&
ShaderDataAdapter::GetHash(lua_State* L) const
{
	static StringHash* sHash = NULL;
	if (!sHash)
	{
		static const char* kKeys[] = { "" };
		sHash = new StringHash(LuaContext::GetAllocator(L), kKeys, 1, 0, 0, 1, __FILE__, __LINE__);
	}
	return *sHash;
}

int
ShaderData::PushUniform(lua_State* L, int index) const
{
	const Uniform* uniform = GetUniform(index);
	if (!uniform)
	{
		return 0;
	}
	const float* values = uniform->GetData();
	uint32_t count = uniform->GetNumValues();
	if (count == 1)
	{
		lua_pushnumber(L, values[0]);
		return 1;
	}
	lua_createtable(L, (int)count, 0);
	for (uint32_t i = 0; i < count; ++i)
	{
		lua_pushnumber(L, values[i]);
		// Lua arrays start at 1, so values[0] becomes element 1; -2 is the table, just below the
		// pushed number.
		lua_rawseti(L, -2, (int)i + 1);
	}
	return 1;
}

void
ShaderData::SetUniform(lua_State* L, int valueIndex, int index)
{
	Uniform* uniform = GetUniform(index);
	if (!uniform)
	{
		return;
	}
	float* values = uniform->GetData();
	uint32_t count = uniform->GetNumValues();
	if (count == 1)
	{
		values[0] = (float)lua_tonumber(L, valueIndex);
	}
	else if (lua_istable(L, valueIndex))
	{
		for (uint32_t i = 0; i < count; ++i)
		{
			lua_rawgeti(L, valueIndex, (int)i + 1);
			values[i] = (float)lua_tonumber(L, -1);
			// Popping restores the stack height, so a negative valueIndex still names the table on
			// the next pass.
			lua_pop(L, 1);
		}
	}
	else
	{
		// Assigning 0.5 to a four-value uniform stores 0.5 four times.
		float value = (float)lua_tonumber(L, valueIndex);
		for (uint32_t i = 0; i < count; ++i)
		{
			values[i] = value;
		}
	}
	uniform->Invalidate();
	Paint* paint = GetPaint();
	MPaintObserver* observer = paint ? paint->GetObserver() : NULL;
	if (observer)
	{
		// Nothing of the object changes but the picture.
		observer->Invalidate(0);
	}
}

void
ShaderData::PushProxy(lua_State* L)
{
	if (!fProxy)
	{
		// The first push may come from a coroutine, which can be collected before the block; the
		// destructor needs a state that is still there.
		LuaContext* context = LuaContext::GetContext(L);
		fProxyState = context ? context->L() : L;
		fProxy = LuaUserdataProxy::New(L, this);
		fProxy->SetAdapter(&ShaderDataAdapter::Constant());
	}
	fProxy->Push(L);
}

} // namespace Kav
