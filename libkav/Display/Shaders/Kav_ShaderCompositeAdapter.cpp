#include "Kav_ShaderCompositeAdapter.h"

#include "Kav_LuaContext.h"
#include "Kav_LuaUserdataProxy.h"
#include "Kav_ShaderComposite.h"
#include "Kav_ShaderDataAdapter.h"

#include "lua.h"

namespace Kav
{

namespace
{

ShaderComposite*
RootOf(const LuaUserdataProxy& sender)
{
	return static_cast<ShaderComposite*>(sender.GetObject());
}

} // namespace

const ShaderCompositeAdapter&
ShaderCompositeAdapter::Constant()
{
	static const ShaderCompositeAdapter sAdapter;
	return sAdapter;
}

// The output node is the root itself: it shows the root's own parameters.
// A node reached here reports its parameter changes to the root's paint.
int
ShaderCompositeAdapter::ValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key) const
{
	ShaderComposite* root = RootOf(sender);
	Shader* node = root && key ? root->FindNode(key) : NULL;
	if (!node)
	{
		return 0;
	}
	if (root->IsSame(node))
	{
		return root->Shader::PushProxy(L);
	}
	int result = node->PushProxy(L);
	if (!node->GetPaint() && !node->GetRoot())
	{
		node->SetRoot(root);
	}
	return result;
}

bool
ShaderCompositeAdapter::SetValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key, int valueIndex) const
{
	return false;
}

void
ShaderCompositeAdapter::WillFinalize(const LuaUserdataProxy& sender) const
{
	ShaderComposite* root = RootOf(sender);
	if (root)
	{
		root->DetachProxy();
	}
}

// No fixed keys, as for parameters: node names come from each graph.
const StringHash&
ShaderCompositeAdapter::GetHash(lua_State* L) const
{
	return ShaderDataAdapter::Constant().GetHash(L);
}

int
ShaderComposite::PushProxy(lua_State* L)
{
	if (fNodes.empty())
	{
		return Shader::PushProxy(L);
	}
	if (!fProxy)
	{
		LuaContext* context = LuaContext::GetContext(L);
		fProxyState = context ? context->L() : L;
		fProxy = LuaUserdataProxy::New(L, this);
		fProxy->SetAdapter(&ShaderCompositeAdapter::Constant());
	}
	fProxy->Push(L);
	return 1;
}

} // namespace Kav
