/*
 * Lets Lua read and write a shader's parameters by name. Each access takes the ShaderData from the
 * proxy, asks its resource to turn the key into an index, and then goes to a uniform or a
 * per-vertex value, depending on UsesUniforms. A missing block, a missing resource or an unknown
 * key is reported as not handled.
 */
#include "Kav_ShaderDataAdapter.h"

#include "Kav_LuaContext.h"
#include "Kav_LuaUserdataProxy.h"
#include "Kav_Shader.h"
#include "Kav_ShaderData.h"
#include "Kav_ShaderResource.h"
#include "Kav_StringHash.h"

#include "lua.h"

namespace Kav
{

namespace
{

ShaderData* DataOf(const LuaUserdataProxy& sender)
{
	return static_cast<ShaderData*>(sender.GetObject());
}

} // namespace

const ShaderDataAdapter& ShaderDataAdapter::Constant()
{
	static const ShaderDataAdapter sAdapter;
	return sAdapter;
}

int ShaderDataAdapter::ValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key) const
{
	ShaderData* data = DataOf(sender);
	// Holding a SharedPtr keeps the resource alive during the lookup; it is null when there is no
	// block, and index then stays -1.
	SharedPtr<ShaderResource> resource = data ? SharedPtr<ShaderResource>(data->GetResource()) : SharedPtr<ShaderResource>();
	int index = resource.NotNull() ? resource->GetDataIndex(key) : -1;
	if (index < 0)
	{
		// Zero is the number of values pushed, so an unknown key leaves the Lua stack as it was.
		return 0;
	}
	if (resource->UsesUniforms())
	{
		return data->PushUniform(L, index);
	}
	lua_pushnumber(L, data->GetVertexValue(index));
	return 1;
}

bool ShaderDataAdapter::SetValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key, int valueIndex) const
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
	// A uniform is created on the first write to its index, with the data type the resource gives
	// for the key; later writes reuse it.
	if (!data->GetUniform(index))
	{
		data->InitializeUniform(LuaContext::GetAllocator(L), index, dataType);
	}
	data->SetUniform(L, valueIndex, index);
	return true;
}

void ShaderDataAdapter::WillFinalize(const LuaUserdataProxy& sender) const
{
	ShaderData* data = DataOf(sender);
	if (data)
	{
		data->DetachProxy();
	}
}

// No fixed keys: parameter names come from each effect's resource.
const StringHash& ShaderDataAdapter::GetHash(lua_State* L) const
{
	static StringHash* sHash = NULL;
	if (!sHash)
	{
		static const char* kKeys[] = { "" };
		sHash = new StringHash(LuaContext::GetAllocator(L), kKeys, 1, 0, 0, 1, __FILE__, __LINE__);
	}
	return *sHash;
}

} // namespace Kav
