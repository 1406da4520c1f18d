#ifndef Kav_LinuxFeedEntry_H
#define Kav_LinuxFeedEntry_H

#include "Kav_LinuxAppInfo.h"

#include <string>

namespace Kav
{

// One timed entry of the host's feed: {"frame": K, "kind": "...", ...}.
// Its readers check each field's type and range and say what is wrong.
class LinuxFeedEntry
{
	public:
		typedef LinuxAppInfo::Value Value;

	public:
		LinuxFeedEntry(int index, int frame, const std::string& kind, const Value& fields);

	public:
		// 1-based position in the feed file.
		int GetIndex() const { return fIndex; }
		int GetFrame() const { return fFrame; }
		const std::string& GetKind() const { return fKind; }
		const Value& GetFields() const { return fFields; }

		// Required fields: false with a message when absent or mistyped.
		bool GetNumber(const char* field, double& result, std::string& error) const;
		bool GetString(const char* field, std::string& result, std::string& error) const;
		bool GetBoolean(const char* field, bool& result, std::string& error) const;
		// A number or a string, as text: names of things the feed made.
		bool GetName(const char* field, std::string& result, std::string& error) const;

		// Optional fields keep the default when absent; mistyped is an error.
		bool GetNumber(const char* field, double defaultValue, double& result, std::string& error) const;
		bool GetString(const char* field, const char* defaultValue, std::string& result, std::string& error) const;
		bool GetBoolean(const char* field, bool defaultValue, bool& result, std::string& error) const;

		bool Has(const char* field) const { return fFields.Find(field) != nullptr; }

	private:
		// The field, or null with a message.
		const Value* Required(const char* field, std::string& error) const;
		bool Mistyped(const char* field, const char* expected, std::string& error) const;

	private:
		int fIndex;
		int fFrame;
		std::string fKind;
		Value fFields;
};

} // namespace Kav

#endif
