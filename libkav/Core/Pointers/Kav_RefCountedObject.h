#ifndef Kav_RefCountedObject_H
#define Kav_RefCountedObject_H

namespace Kav
{

// An object with an intrusive count: retaining is a plain increment, and the
// release that brings the count to 0 (or below) deletes it.
class RefCountedObject
{
	public:
		RefCountedObject() :
			fCount(0) {}
		virtual ~RefCountedObject() {}

		RefCountedObject(const RefCountedObject&) = delete;
		RefCountedObject& operator=(const RefCountedObject&) = delete;

	public:
		virtual void Release();

		void Retain() { ++fCount; }
		int GetRetainCount() const { return fCount; }

	private:
		int fCount;
};

} // namespace Kav

#endif
