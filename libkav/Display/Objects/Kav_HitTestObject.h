#ifndef Kav_HitTestObject_H
#define Kav_HitTestObject_H

namespace Kav
{

class DisplayObject;

// One node of the tree that a hit test builds: the hit object (a group for
// inner nodes) and its hit children, front-most first. While the node lives
// its object is marked as held by a hit-test tree, so that Lua removing it
// mid-dispatch parks it in the reserve stage instead of the orphanage.
class HitTestObject
{
	public:
		HitTestObject(DisplayObject& object, HitTestObject* parent);
		// Deletes the children and clears the object's mark.
		virtual ~HitTestObject();

		HitTestObject(const HitTestObject&) = delete;
		HitTestObject& operator=(const HitTestObject&) = delete;

	public:
		// Links child in front of the others; the node now owns it.
		void Prepend(HitTestObject* child);

		DisplayObject& GetObject() const { return fObject; }
		HitTestObject* GetParent() const { return fParent; }
		HitTestObject* GetFirstChild() const { return fFirstChild; }
		HitTestObject* GetNextSibling() const { return fNextSibling; }
		int NumChildren() const { return fNumChildren; }

	private:
		DisplayObject& fObject;
		HitTestObject* fParent;
		HitTestObject* fFirstChild;
		HitTestObject* fNextSibling;
		int fNumChildren;
};

} // namespace Kav

#endif
