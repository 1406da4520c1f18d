#ifndef Kav_LinuxAppInfo_H
#define Kav_LinuxAppInfo_H

#include <string>
#include <utility>
#include <vector>

namespace Kav
{

// The keys an app bundle's property list would give, read from an optional
// Info.json beside the game: one JSON object with the same key names.
class LinuxAppInfo
{
	public:
		struct Value
		{
				enum Type
				{
					kNull,
					kBoolean,
					kNumber,
					kString,
					kArray,
					kObject
				};

				Value() :
					type(kNull), boolean(false), number(0.0) {}

				const Value* Find(const char* key) const;

				Type type;
				bool boolean;
				double number;
				std::string text;
				std::vector<Value> items;
				std::vector<std::pair<std::string, Value>> members;
		};

	public:
		LinuxAppInfo();

	public:
		// A missing file is an empty info; a file that is not one JSON object
		// leaves the info empty and answers false with the reason.
		bool Load(const char* path, std::string& error);
		bool Parse(const std::string& text, std::string& error);

		// Null when the key is absent or of another type.
		const char* GetString(const char* key) const;
		bool GetBool(const char* key, bool defaultValue) const;
		std::vector<std::string> GetStringArray(const char* key) const;
		const Value* Find(const char* key) const { return fRoot.Find(key); }

		// Any JSON document (the host's feed is a list).
		static bool ParseJSON(const std::string& text, Value& result, std::string& error);
		// False with the reason when the file cannot be read.
		static bool ReadText(const char* path, std::string& text, std::string& error);

	private:
		Value fRoot;
};

} // namespace Kav

#endif
