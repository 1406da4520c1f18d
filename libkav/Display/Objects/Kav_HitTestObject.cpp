/*
 * Builds and frees a tree of hit objects, linked by sibling pointers, marking each object for as
 * long as its node lives.
 */
#include "Kav_HitTestObject.h"

#include "Kav_DisplayObject.h"

namespace Kav
{

HitTestObject::HitTestObject(DisplayObject& object, HitTestObject* parent) :
	fObject(object),
	fParent(parent),
	fFirstChild(nullptr),
	fNextSibling(nullptr),
	fNumChildren(0)
{
	fObject.SetProperty(DisplayObject::kIsInHitTestTree, true);
}

HitTestObject::~HitTestObject()
{
	HitTestObject* child = fFirstChild;
	while (child)
	{
		// The link is read before the delete frees its node.
		HitTestObject* next = child->fNextSibling;
		delete child;
		child = next;
	}
	fObject.SetProperty(DisplayObject::kIsInHitTestTree, false);
}

void
HitTestObject::Prepend(HitTestObject* child)
{
	// Prepending A, then B, leaves B first.
	child->fNextSibling = fFirstChild;
	fFirstChild = child;
	++fNumChildren;
}

} // namespace Kav
