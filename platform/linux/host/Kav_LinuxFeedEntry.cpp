/*
 * Turns the fields of one parsed JSON object into typed values, or into a message saying which
 * field is wrong and what it must be. The required readers go through Required for a missing field
 * and Mistyped for a wrong type, and write the result only on success. The optional ones set the
 * default first, then hand a field that is present to the required reader of the same name.
 * Reading changes nothing in the entry, so a handler can read it twice, once to check and once to
 * act.
 */
#include "Kav_LinuxFeedEntry.h"

#include <math.h>
#include <stdio.h>

namespace Kav
{

LinuxFeedEntry::LinuxFeedEntry(int index, int frame, const std::string& kind, const Value& fields) :
	fIndex(index),
	fFrame(frame),
	fKind(kind),
	fFields(fields)
{
}

bool
LinuxFeedEntry::Mistyped(const char* field, const char* expected, std::string& error) const
{
	error = std::string("\"") + field + "\" must be " + expected;
	return false;
}

const LinuxFeedEntry::Value*
LinuxFeedEntry::Required(const char* field, std::string& error) const
{
	const Value* value = fFields.Find(field);
	if (!value) { error = std::string("\"") + field + "\" is missing"; }
	return value;
}

bool
LinuxFeedEntry::GetNumber(const char* field, double& result, std::string& error) const
{
	const Value* value = Required(field, error);
	if (!value) { return false; }
	if (value->type != Value::kNumber || !isfinite(value->number)) { return Mistyped(field, "a number", error); }
	result = value->number;
	return true;
}

bool
LinuxFeedEntry::GetString(const char* field, std::string& result, std::string& error) const
{
	const Value* value = Required(field, error);
	if (!value) { return false; }
	if (value->type != Value::kString) { return Mistyped(field, "a string", error); }
	result = value->text;
	return true;
}

bool
LinuxFeedEntry::GetBoolean(const char* field, bool& result, std::string& error) const
{
	const Value* value = Required(field, error);
	if (!value) { return false; }
	if (value->type != Value::kBoolean) { return Mistyped(field, "true or false", error); }
	result = value->boolean;
	return true;
}

bool
LinuxFeedEntry::GetName(const char* field, std::string& result, std::string& error) const
{
	const Value* value = Required(field, error);
	if (!value) { return false; }
	if (value->type == Value::kString && !value->text.empty())
	{
		result = value->text;
		return true;
	}
	if (value->type == Value::kNumber && isfinite(value->number))
	{
		char text[32];
		// Seventeen significant digits keep different doubles apart, while a whole number such as
		// 1 prints as "1" and so names the same thing as the string "1". The longest output, about
		// 24 characters, fits the buffer.
		snprintf(text, sizeof(text), "%.17g", value->number);
		result = text;
		return true;
	}
	return Mistyped(field, "a name (a non-empty string or a number)", error);
}

bool
LinuxFeedEntry::GetNumber(const char* field, double defaultValue, double& result, std::string& error) const
{
	result = defaultValue;
	return !Has(field) || GetNumber(field, result, error);
}

bool
LinuxFeedEntry::GetString(const char* field, const char* defaultValue, std::string& result, std::string& error) const
{
	result = defaultValue;
	return !Has(field) || GetString(field, result, error);
}

bool
LinuxFeedEntry::GetBoolean(const char* field, bool defaultValue, bool& result, std::string& error) const
{
	result = defaultValue;
	return !Has(field) || GetBoolean(field, result, error);
}

} // namespace Kav
