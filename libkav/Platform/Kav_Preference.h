#ifndef Kav_Preference_H
#define Kav_Preference_H

#include "Kav_PreferenceValue.h"
#include "Kav_SharedPtr.h"
#include "Kav_ValueResult.h"

#include <string>

namespace Kav
{

// A stored preference: a key name with a typed value.
class Preference
{
	public:
		// What a read of one stored preference gives; tells a key that holds
		// nothing apart from a read that failed.
		class ReadValueResult : public ValueResult<PreferenceValue>
		{
			public:
				typedef ValueResult<PreferenceValue> Super;

				// Failed with "Preference not found.": platforms return a copy of it.
				static const ReadValueResult kPreferenceNotFound;

			public:
				ReadValueResult(bool hasSucceeded, const char* message, const PreferenceValue& value, bool notFound);
				ReadValueResult(bool hasSucceeded, const SharedPtr<std::string>& message, const PreferenceValue& value, bool notFound);
				virtual ~ReadValueResult() {}

			public:
				bool WasNotFound() const { return fPreferenceNotFound; }

				static ReadValueResult SucceededWith(const PreferenceValue& value);
				static ReadValueResult FailedWith(const char* message);
				static ReadValueResult FailedWith(const SharedPtr<std::string>& message);

			private:
				bool fPreferenceNotFound;
		};

	public:
		// A null name gives an empty one; the value starts as boolean false.
		Preference(const char* keyName);
		Preference(const SharedPtr<std::string>& keyName);
		Preference(const char* keyName, const PreferenceValue& value);
		Preference(const SharedPtr<std::string>& keyName, const PreferenceValue& value);
		Preference(const Preference& other) = default;
		virtual ~Preference() {}

		// Collections key their records by the record's own name text.
		Preference& operator=(const Preference&) = delete;

	public:
		const char* GetKeyName() const { return fKeyName->c_str(); }
		SharedPtr<std::string> GetKeyNameAsSharedPtr() const { return fKeyName; }
		PreferenceValue GetValue() const { return fValue; }
		void SetValue(const PreferenceValue& value) { fValue = value; }

	private:
		SharedPtr<std::string> fKeyName;
		PreferenceValue fValue;
};

} // namespace Kav

#endif
