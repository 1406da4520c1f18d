#ifndef Kav_UseCount_H
#define Kav_UseCount_H

#include <stdint.h>
#include <stddef.h>

namespace Kav
{

// Count record shared by the strong and weak pointers of one object. Both
// counts start at 1: the creating pointer is the one strong reference, and the
// strong side as a whole holds one weak reference. Not thread-safe.
class UseCount
{
	public:
		UseCount() :
			fStrong(1), fWeak(1) {}
		virtual ~UseCount() {}

		UseCount(const UseCount&) = delete;
		UseCount& operator=(const UseCount&) = delete;

	public:
		static void Delete(UseCount* count) { delete count; }

		void RetainStrong() { ++fStrong; }
		void RetainWeak() { ++fWeak; }
		void ReleaseStrong();
		void ReleaseWeak();

		int GetStrongCount() const { return fStrong; }
		int GetWeakCount() const { return fWeak; }

		void Log() const;

	protected:
		virtual void DeletePointee() = 0;

	private:
		int32_t fStrong;
		int32_t fWeak;
};

template <typename T>
class UseCountImpl : public UseCount
{
	public:
		UseCountImpl(T* pointee) :
			fPointee(pointee) {}

	protected:
		virtual void DeletePointee()
		{
			delete fPointee;
			fPointee = NULL;
		}

	private:
		T* fPointee;
};

} // namespace Kav

#endif
