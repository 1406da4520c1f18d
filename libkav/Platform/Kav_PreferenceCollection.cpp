/*
 * Keeps each record in two structures: a vector that owns it and fixes the insertion order, and a
 * map that finds it by name. The map's keys are pointers into the records' own name text, so an
 * entry is valid only while its record lives. Adding and removing therefore update both structures
 * together, and a record leaves the map before it is deleted.
 */
#include "Kav_PreferenceCollection.h"

#include <algorithm>
#include <string.h>

namespace Kav
{

bool
PreferenceCollection::KeyNameLess::operator()(const char* a, const char* b) const
{
	// A null sorts before any text and two nulls are equivalent, which keeps the order strict, as
	// std::map requires.
	if (!a || !b) { return !a && b; }
	return strcmp(a, b) < 0;
}

PreferenceCollection::PreferenceCollection(const PreferenceCollection& other)
{
	AddAll(other);
}

PreferenceCollection::~PreferenceCollection()
{
	Clear();
}

PreferenceCollection&
PreferenceCollection::operator=(const PreferenceCollection& other)
{
	// Clearing first would delete the very records about to be copied.
	if (this == &other) { return *this; }

	Clear();
	AddAll(other);
	return *this;
}

bool
PreferenceCollection::Add(const char* keyName, const PreferenceValue& value)
{
	return Add(Preference(keyName, value));
}

bool
PreferenceCollection::Add(const SharedPtr<std::string>& keyName, const PreferenceValue& value)
{
	return Add(Preference(keyName, value));
}

bool
PreferenceCollection::Add(const Preference& preference)
{
	if (Contains(preference.GetKeyName())) { return false; }

	Preference* record = new Preference(preference);
	fPreferenceArray.push_back(record);
	// The key comes from the record, not from the argument, whose text may be gone after the call.
	fPreferenceMap[record->GetKeyName()] = record;
	return true;
}

void
PreferenceCollection::AddAll(const PreferenceCollection& other)
{
	if (fPreferenceArray.empty() && fPreferenceArray.capacity() < other.fPreferenceArray.size())
	{
		fPreferenceArray.reserve(other.fPreferenceArray.size());
	}

	for (const Preference* incoming : other.fPreferenceArray)
	{
		if (!incoming) { continue; }

		Preference* existing = GetByName(incoming->GetKeyName());
		if (existing)
		{
			// The record keeps its place: {a=1, b=2} merged with {b=3, c=4} gives a=1, b=3, c=4.
			existing->SetValue(incoming->GetValue());
		}
		else
		{
			Add(*incoming);
		}
	}
}

bool
PreferenceCollection::Contains(const char* keyName) const
{
	return fPreferenceMap.count(keyName) > 0;
}

Preference*
PreferenceCollection::GetByIndex(int index) const
{
	if (index < 0 || index >= GetCount()) { return nullptr; }
	return fPreferenceArray[index];
}

Preference*
PreferenceCollection::GetByName(const char* keyName) const
{
	PreferenceMap::const_iterator it = fPreferenceMap.find(keyName);
	return it != fPreferenceMap.end() ? it->second : nullptr;
}

bool
PreferenceCollection::RemoveAt(int index)
{
	if (index < 0 || index >= GetCount()) { return false; }

	Preference* record = fPreferenceArray[index];
	// Erasing by name compares the key text, so the record must still be alive here.
	fPreferenceMap.erase(record->GetKeyName());
	fPreferenceArray.erase(fPreferenceArray.begin() + index);
	delete record;
	return true;
}

bool
PreferenceCollection::Remove(const char* keyName)
{
	PreferenceMap::iterator it = fPreferenceMap.find(keyName);
	if (it == fPreferenceMap.end()) { return false; }

	Preference* record = it->second;
	fPreferenceMap.erase(it);
	// The map stores no index, so the vector is searched from its start.
	fPreferenceArray.erase(std::find(fPreferenceArray.begin(), fPreferenceArray.end(), record));
	delete record;
	return true;
}

void
PreferenceCollection::Clear()
{
	fPreferenceMap.clear();
	for (Preference* record : fPreferenceArray)
	{
		delete record;
	}
	fPreferenceArray.clear();
}

} // namespace Kav
