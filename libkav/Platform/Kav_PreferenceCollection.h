#ifndef Kav_PreferenceCollection_H
#define Kav_PreferenceCollection_H

#include "Kav_Preference.h"

#include <map>
#include <vector>

namespace Kav
{

// Preferences with unique key names (case matters), in insertion order; the
// system library fills one from a Lua table and the platform writes it in one
// go. Owns its records.
class PreferenceCollection
{
	public:
		PreferenceCollection() {}
		PreferenceCollection(const PreferenceCollection& other);
		virtual ~PreferenceCollection();

		PreferenceCollection& operator=(const PreferenceCollection& other);

	public:
		// False, changing nothing, when the name is present: the first value stays.
		bool Add(const char* keyName, const PreferenceValue& value);
		bool Add(const SharedPtr<std::string>& keyName, const PreferenceValue& value);
		bool Add(const Preference& preference);
		// Merges the other's records: their values replace those of equal names.
		void AddAll(const PreferenceCollection& other);

		bool Contains(const char* keyName) const;
		int GetCount() const { return (int)fPreferenceArray.size(); }
		// The collection's own records, null when absent; do not delete them.
		Preference* GetByIndex(int index) const;
		Preference* GetByName(const char* keyName) const;

		bool RemoveAt(int index);
		bool Remove(const char* keyName);
		void Clear();

	private:
		// Null-safe strcmp order.
		struct KeyNameLess
		{
				bool operator()(const char* a, const char* b) const;
		};
		typedef std::map<const char*, Preference*, KeyNameLess> PreferenceMap;

	private:
		PreferenceMap fPreferenceMap;
		std::vector<Preference*> fPreferenceArray;
};

} // namespace Kav

#endif
