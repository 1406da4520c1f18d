/*
 * Keeps a list of borrowed pointers, each present at most once, and finds or removes entries by
 * index, pointer, descriptor or invariant name. The descriptor and name variants pass a predicate
 * to FindFirst or RemoveAll, which derived classes can reuse for other keys. Those searches
 * dereference the entries, so an element has to be removed here before its owner destroys it. The
 * read-only wrapper forwards to a collection it does not own either.
 */
#ifndef Kav_InputCollection_H
#define Kav_InputCollection_H

#include "Kav_LightPtrArray.h"

#include <string.h>

namespace Kav
{

// A list of devices or axes that does not own them. T has GetDescriptor(),
// whose result compares with == and names itself with GetInvariantName().
template <typename T, typename Descriptor>
class InputCollection
{
	public:
		InputCollection(Kav_Allocator* allocator) :
			fItems(allocator) {}
		virtual ~InputCollection() {}

		InputCollection(const InputCollection&) = delete;
		InputCollection& operator=(const InputCollection&) = delete;

	public:
		Kav_Allocator* GetAllocator() const { return fItems.Allocator(); }

		// Null and already present elements are ignored.
		void Add(T* item)
		{
			// Refusing null lets the predicates take a reference unchecked; refusing duplicates
			// lets Remove by pointer stop at the first match.
			if (item && !Contains(item)) { fItems.Append(item); }
		}

		int GetCount() const { return fItems.Length(); }

		T* GetByIndex(int index) const
		{
			return index >= 0 && index < fItems.Length() ? fItems[index] : nullptr;
		}

		T* GetBy(const Descriptor& descriptor) const
		{
			return FindFirst([&descriptor](const T& item)
				{ return item.GetDescriptor() == descriptor; });
		}

		T* GetBy(const char* text) const
		{
			if (!text) { return nullptr; }
			return FindFirst([text](const T& item)
				{ return HasText(item, text); });
		}

		bool Contains(const T* item) const
		{
			for (int i = 0; item && i < fItems.Length(); i++)
			{
				if (fItems[i] == item) { return true; }
			}
			return false;
		}

		bool Remove(const T* item)
		{
			for (int i = 0; item && i < fItems.Length(); i++)
			{
				if (fItems[i] == item) { return RemoveAt(i); }
			}
			return false;
		}

		bool RemoveAt(int index)
		{
			if (index < 0 || index >= fItems.Length()) { return false; }
			fItems.Remove(index, 1, false);
			return true;
		}

		bool Remove(const Descriptor& descriptor)
		{
			return RemoveAll([&descriptor](const T& item)
				{ return item.GetDescriptor() == descriptor; });
		}

		bool Remove(const char* text)
		{
			if (!text) { return false; }
			return RemoveAll([text](const T& item)
				{ return HasText(item, text); });
		}

		void Clear() { fItems.Empty(); }

		void CopyFrom(const InputCollection& other)
		{
			// The other collection must not be this one: clearing first would leave nothing to
			// copy. The allocator stays as it was.
			Clear();
			for (int i = 0; i < other.GetCount(); i++) { Add(other.GetByIndex(i)); }
		}

	protected:
		template <typename Matches>
		T* FindFirst(Matches matches) const
		{
			for (int i = 0; i < fItems.Length(); i++)
			{
				if (matches(*fItems[i])) { return fItems[i]; }
			}
			return nullptr;
		}

		// From the last entry to the first, every match.
		template <typename Matches>
		bool RemoveAll(Matches matches)
		{
			bool removed = false;
			// Going backward, a removal moves only entries already tested. With matches at 1 and
			// 2, a forward walk would remove 1, then step past the second match, now at 1.
			for (int i = fItems.Length() - 1; i >= 0; i--)
			{
				if (matches(*fItems[i]))
				{
					fItems.Remove(i, 1, false);
					removed = true;
				}
			}
			return removed;
		}

	private:
		static bool HasText(const T& item, const char* text)
		{
			// An element whose descriptor has no name matches no text, so it can be neither found
			// nor removed by name.
			const char* name = item.GetDescriptor().GetInvariantName();
			return name && strcmp(name, text) == 0;
		}

	private:
		LightPtrArray<T> fItems;
};

// Reading access to a collection; without one it reads as empty.
template <typename Collection, typename T, typename Descriptor, typename Number>
class ReadOnlyInputCollection
{
	public:
		explicit ReadOnlyInputCollection(const Collection* collection = nullptr) :
			fCollection(collection) {}

	public:
		int GetCount() const { return fCollection ? fCollection->GetCount() : 0; }
		T* GetByIndex(int index) const { return fCollection ? fCollection->GetByIndex(index) : nullptr; }
		T* GetBy(const Descriptor& descriptor) const { return fCollection ? fCollection->GetBy(descriptor) : nullptr; }
		T* GetBy(const char* text) const { return fCollection ? fCollection->GetBy(text) : nullptr; }
		T* GetBy(Number number) const { return fCollection ? fCollection->GetBy(number) : nullptr; }
		bool Contains(const T* item) const { return fCollection && fCollection->Contains(item); }

		// Devices only.
		template <typename Other>
		bool CopyConnectedDevicesTo(Other& other) const
		{
			// This body is compiled only when called, so a collection without
			// CopyConnectedDevicesTo, such as InputAxisCollection, can still be wrapped.
			return fCollection && fCollection->CopyConnectedDevicesTo(other);
		}

	private:
		// Borrowed and possibly null; a non-null collection must outlive this wrapper and its
		// copies.
		const Collection* fCollection;
};

} // namespace Kav

#endif
