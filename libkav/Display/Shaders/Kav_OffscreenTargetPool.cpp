/*
 * Recycles pairs of texture and frame buffer between offscreen passes, so that a new pair is made
 * only when no free one matches. A pooled target sits in one of three lists: free, taken until
 * GiveBack, or lent until the next BeginFrame. BeginFrame advances the frame counter that ages
 * free targets, and lets go of those idle too long; taken targets never age out.
 */
#include "Kav_OffscreenTargetPool.h"

#include "Kav_ShaderResource.h"

#include "Kav_FrameBufferObject.h"
#include "Kav_TextureVolatile.h"

#include <algorithm>

namespace Kav
{

OffscreenTargetPool::OffscreenTargetPool(Kav_Allocator* allocator, MShaderReleaseQueue* releaseQueue) :
	fAllocator(allocator),
	fReleaseQueue(releaseQueue),
	fFree(),
	fLent(),
	fTaken(),
	fTargetCount(0),
	fFrame(0),
	fAtlas(allocator, releaseQueue)
{
}

OffscreenTargetPool::~OffscreenTargetPool()
{
	std::vector<Target*>* lists[] = { &fFree, &fLent, &fTaken };
	for (std::vector<Target*>* list : lists)
	{
		for (Target* target : *list)
		{
			DeleteTarget(target);
		}
		list->clear();
	}
}

OffscreenTargetPool::Target*
OffscreenTargetPool::NewTarget(Kav_Allocator* allocator, const Shader::TextureInfo& info)
{
	Target* target = new Target();
	target->fTexture = new TextureVolatile(allocator, info.fWidth, info.fHeight, info.fFormat, info.fFilter, info.fWrap, info.fWrap);
	// Only the node holding it draws into it, and it stamps every pass.
	target->fTexture->SetContentTracked(true);
	target->fFrameBuffer = new FrameBufferObject(allocator, target->fTexture);
	target->fInfo = info;
	target->fLastUse = 0;
	return target;
}

// The frame buffer attaches the texture: it goes first.
void
OffscreenTargetPool::DeleteTarget(Target* target)
{
	if (!target)
	{
		return;
	}
	delete target->fFrameBuffer;
	delete target->fTexture;
	delete target;
}

bool
OffscreenTargetPool::Matches(const Target& target, const Shader::TextureInfo& info)
{
	const Shader::TextureInfo& own = target.fInfo;
	return own.fWidth == info.fWidth && own.fHeight == info.fHeight && own.fFormat == info.fFormat
		&& own.fFilter == info.fFilter && own.fWrap == info.fWrap;
}

OffscreenTargetPool::Target*
OffscreenTargetPool::Take(const Shader::TextureInfo& info)
{
	Target* target = NULL;
	// The most recently freed match first: its GPU object is the likeliest to
	// exist already.
	for (size_t i = fFree.size(); i-- > 0;)
	{
		if (Matches(*fFree[i], info))
		{
			target = fFree[i];
			// Erasing in place keeps the list ordered by when targets were freed, which the
			// backward search relies on.
			fFree.erase(fFree.begin() + i);
			break;
		}
	}
	if (!target)
	{
		target = NewTarget(fAllocator, info);
		++fTargetCount;
	}
	target->fLastUse = fFrame;
	fTaken.push_back(target);
	return target;
}

void
OffscreenTargetPool::GiveBack(Target* target)
{
	std::vector<Target*>::iterator it = std::find(fTaken.begin(), fTaken.end(), target);
	// A target that is not taken, such as a lent one or one already given back, is ignored, so it
	// cannot enter the free list twice.
	if (it == fTaken.end())
	{
		return;
	}
	fTaken.erase(it);
	target->fLastUse = fFrame;
	fFree.push_back(target);
}

OffscreenTargetPool::Target*
OffscreenTargetPool::Lend(const Shader::TextureInfo& info)
{
	Target* target = Take(info);
	// Take has just pushed this target last, so the pop removes exactly that entry.
	fTaken.pop_back();
	fLent.push_back(target);
	return target;
}

void
OffscreenTargetPool::BeginFrame()
{
	++fFrame;
	fFree.insert(fFree.end(), fLent.begin(), fLent.end());
	fLent.clear();
	size_t kept = 0;
	for (size_t i = 0; i < fFree.size(); ++i)
	{
		Target* target = fFree[i];
		// Last used in frame 10, a target stays at frame 130 (120 is not above 120) and goes at
		// 131. The unsigned difference stays right when the counter wraps.
		if (fFrame - target->fLastUse > kIdleFrames)
		{
			Release(target);
		}
		else
		{
			fFree[kept++] = target;
		}
	}
	// Cuts off the tail, which may still point to released targets.
	fFree.resize(kept);
}

void
OffscreenTargetPool::Release(Target* target)
{
	--fTargetCount;
	if (!fReleaseQueue)
	{
		DeleteTarget(target);
		return;
	}
	fReleaseQueue->QueueRelease(target->fFrameBuffer);
	fReleaseQueue->QueueRelease(target->fTexture);
	delete target;
}

} // namespace Kav
