#include "Kav_OffscreenPassBatch.h"

#include "Kav_ShaderComposite.h"

#include "Kav_Renderer.h"

#include <algorithm>

namespace Kav
{

struct OffscreenPassBatch::Entry
{
		ShaderComposite* fRoot;
		const void* fEffect;
		uint32_t fWidth;
		uint32_t fHeight;
		std::vector<const Shader*> fPasses;
};

OffscreenPassBatch::OffscreenPassBatch() :
	fDrawn(),
	fLast(),
	fEntries(),
	fOrder(),
	fOpen(false),
	fFrame(0)
{
}

OffscreenPassBatch::~OffscreenPassBatch()
{
	for (Entry* entry : fEntries)
	{
		delete entry;
	}
}

bool
OffscreenPassBatch::DidRunPasses(ShaderComposite* root)
{
	if (!fOpen)
	{
		return false;
	}
	if (root->fBatchNotedFrame != fFrame)
	{
		root->fBatchNotedFrame = fFrame;
		fDrawn.push_back(root);
	}
	return root->fBatchRanFrame == fFrame;
}

void
OffscreenPassBatch::Forget(const ShaderComposite* root)
{
	std::replace(fDrawn.begin(), fDrawn.end(), const_cast<ShaderComposite*>(root), (ShaderComposite*)NULL);
	std::replace(fLast.begin(), fLast.end(), const_cast<ShaderComposite*>(root), (ShaderComposite*)NULL);
}

// A pass moved ahead of the stage reads what it would have read in place:
// the stage was prepared, inputs with stamps are drawn before the stage
// (uploads, canvases) and Lua does not run in between. A root the stage no
// longer draws (hidden, culled) runs its passes this one frame more, into
// targets nothing shows; a paint texture it still names was at most queued
// for release, which takes frames. A debug cap on draws counts draws in
// stream order, so it keeps every pass in place.
void
OffscreenPassBatch::RunPasses(Renderer& renderer)
{
	++fFrame;
	fOpen = true;
	fLast.swap(fDrawn);
	fDrawn.clear();
	if (renderer.GetMaximumRenderDataCount() != 0xFFFFFFFF)
	{
		return;
	}
	size_t count = 0;
	for (ShaderComposite* root : fLast)
	{
		Geometry* quad = root ? root->GetQuad() : NULL;
		if (!quad || !root->HasInputs() || !root->HasStampedInputs())
		{
			continue;
		}
		if (count == fEntries.size())
		{
			fEntries.push_back(new Entry());
		}
		Entry& entry = *fEntries[count++];
		entry.fRoot = root;
		entry.fEffect = root->GetResource().GetPointer();
		const Geometry::Vertex* corner = quad->GetVerticesUsed() == 4 ? quad->GetVertexData() + 3 : NULL;
		entry.fWidth = corner ? (uint32_t)corner->x : 0;
		entry.fHeight = corner ? (uint32_t)corner->y : 0;
		entry.fPasses.clear();
		root->CollectPasses(entry.fPasses);
	}
	if (count == 0)
	{
		return;
	}
	fOrder.assign(fEntries.begin(), fEntries.begin() + count);
	std::stable_sort(fOrder.begin(), fOrder.end(), Precedes);

	Renderer::TargetState previous;
	renderer.SaveTargetState(previous);

	bool drew = false;
	size_t begin = 0;
	while (begin < count)
	{
		size_t end = begin + 1;
		while (end < count && !Precedes(fOrder[begin], fOrder[end]))
		{
			++end;
		}
		drew = RunGroup(renderer, begin, end) || drew;
		begin = end;
	}
	// Kept results switch nothing: a steady stage records no pass at all.
	if (!drew)
	{
		return;
	}
	renderer.RestoreTargetState(previous);
}

bool
OffscreenPassBatch::Precedes(const Entry* a, const Entry* b)
{
	if (a->fEffect != b->fEffect)
	{
		return a->fEffect < b->fEffect;
	}
	if (a->fWidth != b->fWidth)
	{
		return a->fWidth < b->fWidth;
	}
	return a->fHeight < b->fHeight;
}

// The n-th pass of every root in turn: a root's own passes keep their order,
// which is all they depend on.
bool
OffscreenPassBatch::RunGroup(Renderer& renderer, size_t begin, size_t end)
{
	bool drew = false;
	size_t depth = 0;
	for (size_t i = begin; i < end; ++i)
	{
		depth = std::max(depth, fOrder[i]->fPasses.size());
	}
	for (size_t n = 0; n < depth; ++n)
	{
		for (size_t i = begin; i < end; ++i)
		{
			const Entry& entry = *fOrder[i];
			if (n < entry.fPasses.size())
			{
				drew = entry.fPasses[n]->RunPass(renderer, *entry.fRoot->GetQuad(), false) || drew;
			}
		}
	}
	for (size_t i = begin; i < end; ++i)
	{
		fOrder[i]->fRoot->fBatchRanFrame = fFrame;
	}
	return drew;
}

} // namespace Kav
