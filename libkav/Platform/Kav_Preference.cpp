/*
 * Pairs a key name with a typed value, and wraps reads of such values in results that tell a
 * missing key from a failed read. Each constructor that takes a name routes it through one of two
 * helpers, so the name pointer is set even for a null name and GetKeyName can dereference it.
 * Copies of a preference share that name text.
 */
#include "Kav_Preference.h"

namespace Kav
{

static SharedPtr<std::string>
NewKeyName(const char* keyName)
{
	return SharedPtr<std::string>(new std::string(keyName ? keyName : ""));
}

static SharedPtr<std::string>
SharedKeyName(const SharedPtr<std::string>& keyName)
{
	// A valid count marks a pointer that holds a string; that string is then shared, not
	// duplicated.
	return keyName.GetCount().IsValid() ? keyName : NewKeyName(nullptr);
}

// ----------------------------------------------------------------------------

const Preference::ReadValueResult Preference::ReadValueResult::kPreferenceNotFound(
	false, "Preference not found.", PreferenceValue(), true);

Preference::ReadValueResult::ReadValueResult(
	bool hasSucceeded, const char* message, const PreferenceValue& value, bool notFound) :
	Super(hasSucceeded, message, value),
	fPreferenceNotFound(notFound)
{
}

Preference::ReadValueResult::ReadValueResult(
	bool hasSucceeded, const SharedPtr<std::string>& message, const PreferenceValue& value, bool notFound) :
	Super(hasSucceeded, message, value),
	fPreferenceNotFound(notFound)
{
}

Preference::ReadValueResult
Preference::ReadValueResult::SucceededWith(const PreferenceValue& value)
{
	// The cast selects the overload that takes the message as const char*.
	return ReadValueResult(true, (const char*)nullptr, value, false);
}

Preference::ReadValueResult
Preference::ReadValueResult::FailedWith(const char* message)
{
	// The last argument keeps an ordinary failure apart from kPreferenceNotFound, which passes
	// true.
	return ReadValueResult(false, message, PreferenceValue(), false);
}

Preference::ReadValueResult
Preference::ReadValueResult::FailedWith(const SharedPtr<std::string>& message)
{
	return ReadValueResult(false, message, PreferenceValue(), false);
}

// ----------------------------------------------------------------------------

Preference::Preference(const char* keyName) :
	fKeyName(NewKeyName(keyName))
{
}

Preference::Preference(const SharedPtr<std::string>& keyName) :
	fKeyName(SharedKeyName(keyName))
{
}

Preference::Preference(const char* keyName, const PreferenceValue& value) :
	fKeyName(NewKeyName(keyName)),
	fValue(value)
{
}

Preference::Preference(const SharedPtr<std::string>& keyName, const PreferenceValue& value) :
	fKeyName(SharedKeyName(keyName)),
	fValue(value)
{
}

} // namespace Kav
