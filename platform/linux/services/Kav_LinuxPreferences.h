#ifndef Kav_LinuxPreferences_H
#define Kav_LinuxPreferences_H

#include "Kav_OperationResult.h"
#include "Kav_Preference.h"

#include <stddef.h>
#include <string>

struct sqlite3;

namespace Kav
{

class PreferenceCollection;

// The game's stored preferences: one SQLite table (key, type tag, value
// bytes) in a file of the sandbox, opened on first use. Values keep their
// type and bytes; every write is committed before it returns. Only the
// category "app" exists.
class LinuxPreferences
{
	public:
		explicit LinuxPreferences(const std::string& databasePath);
		~LinuxPreferences();

		LinuxPreferences(const LinuxPreferences&) = delete;
		LinuxPreferences& operator=(const LinuxPreferences&) = delete;

	public:
		Preference::ReadValueResult GetPreference(const char* categoryName, const char* keyName);
		OperationResult SetPreferences(const char* categoryName, const PreferenceCollection& collection);
		OperationResult DeletePreferences(const char* categoryName, const char** keyNames, size_t keyNameCount);

		const std::string& GetDatabasePath() const { return fDatabasePath; }

		// A stored row's value from its type tag and bytes; any bytes are
		// refused or read, never trusted.
		static Preference::ReadValueResult DecodeValue(int type, const unsigned char* bytes, size_t size);

	private:
		bool Open();
		bool Execute(const char* sql);

	private:
		std::string fDatabasePath;
		sqlite3* fDatabase;
};

} // namespace Kav

#endif
