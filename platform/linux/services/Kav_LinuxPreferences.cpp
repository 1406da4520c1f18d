/*
 * Keeps typed preference values in an SQLite table, one row per key, and gives them back with the
 * type they were stored with. The public operations check the category, then call Open, which
 * connects and creates the table on first use and leaves the handle in fDatabase for later calls.
 * Writes turn a value into bytes with EncodeValue and reads reverse that with DecodeValue, so both
 * must agree on width and byte order. Sets and deletes run in one transaction each, rolled back
 * when a step fails.
 */
#include "Kav_LinuxPreferences.h"

#include "Kav_PreferenceCollection.h"
#include "Kav_String.h"

#include <sqlite3.h>

#include <stdint.h>
#include <string.h>

namespace Kav
{

namespace
{

const char kAppCategory[] = "app";

// The type column holds the numeric PreferenceValue type tag, so renumbering those tags would make
// existing rows decode as something else.
const char kCreateTable[] =
	"CREATE TABLE IF NOT EXISTS preferences ("
	"key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value BLOB NOT NULL)";
const char kSelectValue[] = "SELECT type, value FROM preferences WHERE key = ?1";
// REPLACE relies on key being the primary key: storing an existing key overwrites its type as well
// as its value.
const char kStoreValue[] = "INSERT OR REPLACE INTO preferences (key, type, value) VALUES (?1, ?2, ?3)";
const char kDeleteValue[] = "DELETE FROM preferences WHERE key = ?1";

// Another process on the same sandbox may hold the write lock for a moment.
const int kBusyTimeoutMS = 2000;

const char kAccessFailed[] = "Failed to access the preference storage.";
const char kReadFailed[] = "Failed to read the preference from storage.";
const char kSaveFailed[] = "Failed to save preferences to storage.";
const char kWriteFailed[] = "Failed to write all preferences to storage.";
const char kDeleteFailed[] = "Failed to delete preferences from storage.";
const char kUnsupportedType[] = "Preference value was found, but it cannot be returned because it is of unsupported type: ";

// A prepared statement, finalised when it goes out of scope.
class Statement
{
	public:
		Statement(sqlite3* database, const char* sql) :
			fStatement(nullptr)
		{
			// A failed prepare leaves fStatement null, which the bool operator reports; finalising
			// null does nothing, so the destructor needs no check.
			sqlite3_prepare_v2(database, sql, -1, &fStatement, nullptr);
		}
		~Statement() { sqlite3_finalize(fStatement); }

		// A copy would finalise the same statement a second time.
		Statement(const Statement&) = delete;
		Statement& operator=(const Statement&) = delete;

		explicit operator bool() const { return fStatement != nullptr; }
		sqlite3_stmt* Get() const { return fStatement; }

	private:
		sqlite3_stmt* fStatement;
};

bool
IsAppCategory(const char* categoryName)
{
	return Kav_StringCompare(categoryName, kAppCategory) == 0;
}

std::string
UnsupportedCategoryMessage(const char* categoryName)
{
	// A null name is shown as empty text, because appending a null pointer to a std::string is
	// undefined.
	return std::string("Category name '") + (categoryName ? categoryName : "") + "' is not supported on this platform.";
}

// Bytes of a scalar type's stored value; 0 for strings and unknown tags.
size_t
ScalarWidth(int type)
{
	switch (type)
	{
		case PreferenceValue::kTypeBoolean:
		case PreferenceValue::kTypeSignedInteger8:
		case PreferenceValue::kTypeUnsignedInteger8:
			return 1;
		case PreferenceValue::kTypeSignedInteger16:
		case PreferenceValue::kTypeUnsignedInteger16:
			return 2;
		case PreferenceValue::kTypeSignedInteger32:
		case PreferenceValue::kTypeUnsignedInteger32:
		case PreferenceValue::kTypeFloatSingle:
			return 4;
		case PreferenceValue::kTypeSignedInteger64:
		case PreferenceValue::kTypeUnsignedInteger64:
		case PreferenceValue::kTypeFloatDouble:
			return 8;
		// DecodeValue takes width 0 as the sign to refuse the row.
		default:
			return 0;
	}
}

// The scalar's bits, whatever its type (a value converts to its own type unchanged).
uint64_t
ScalarBits(const PreferenceValue& value)
{
	switch (value.GetType())
	{
		case PreferenceValue::kTypeBoolean: return value.ToBoolean().GetValue() ? 1 : 0;
		// Going through the unsigned type of the same width stops sign extension: an int8 of -1
		// gives 0xFF, not 64 set bits.
		case PreferenceValue::kTypeSignedInteger8: return (uint8_t)value.ToInt8().GetValue();
		case PreferenceValue::kTypeSignedInteger16: return (uint16_t)value.ToInt16().GetValue();
		case PreferenceValue::kTypeSignedInteger32: return (uint32_t)value.ToInt32().GetValue();
		case PreferenceValue::kTypeSignedInteger64: return (uint64_t)value.ToInt64().GetValue();
		case PreferenceValue::kTypeUnsignedInteger8: return value.ToUInt8().GetValue();
		case PreferenceValue::kTypeUnsignedInteger16: return value.ToUInt16().GetValue();
		case PreferenceValue::kTypeUnsignedInteger32: return value.ToUInt32().GetValue();
		case PreferenceValue::kTypeUnsignedInteger64: return value.ToUInt64().GetValue();
		case PreferenceValue::kTypeFloatSingle:
		{
			float f = value.ToFloat().GetValue();
			uint32_t bits = 0;
			// Copies the bit pattern where a cast would convert the number: 1.0f becomes
			// 0x3F800000, not 1.
			memcpy(&bits, &f, sizeof(bits));
			return bits;
		}
		default:
		{
			double d = value.ToDouble().GetValue();
			uint64_t bits = 0;
			memcpy(&bits, &d, sizeof(bits));
			return bits;
		}
	}
}

// Scalars are stored little-endian in their own width, strings as their bytes.
std::string
EncodeValue(const PreferenceValue& value)
{
	// Strings leave here first, since ScalarBits would treat them as a double. Their length comes
	// from the std::string, so embedded zero bytes are kept.
	if (PreferenceValue::kTypeString == value.GetType())
	{
		return *value.ToString().GetValue();
	}

	uint64_t bits = ScalarBits(value);
	std::string bytes(ScalarWidth(value.GetType()), '\0');
	for (size_t i = 0; i < bytes.size(); i++)
	{
		// The lowest byte goes first, whatever the machine's own order: the 16-bit value 0x1234 is
		// stored as 34 12.
		bytes[i] = (char)(bits >> (8 * i));
	}
	return bytes;
}

// Reverses ScalarBits. Each cast picks the PreferenceValue constructor for that exact type, and
// the narrow unsigned step restores the sign: 0xFF becomes 255, then -1 as an int8.
PreferenceValue
ScalarFromBits(int type, uint64_t bits)
{
	switch (type)
	{
		case PreferenceValue::kTypeBoolean: return PreferenceValue(bits != 0);
		case PreferenceValue::kTypeSignedInteger8: return PreferenceValue((int8_t)(uint8_t)bits);
		case PreferenceValue::kTypeSignedInteger16: return PreferenceValue((int16_t)(uint16_t)bits);
		case PreferenceValue::kTypeSignedInteger32: return PreferenceValue((int32_t)(uint32_t)bits);
		case PreferenceValue::kTypeSignedInteger64: return PreferenceValue((int64_t)bits);
		case PreferenceValue::kTypeUnsignedInteger8: return PreferenceValue((uint8_t)bits);
		case PreferenceValue::kTypeUnsignedInteger16: return PreferenceValue((uint16_t)bits);
		case PreferenceValue::kTypeUnsignedInteger32: return PreferenceValue((uint32_t)bits);
		case PreferenceValue::kTypeUnsignedInteger64: return PreferenceValue((uint64_t)bits);
		case PreferenceValue::kTypeFloatSingle:
		{
			uint32_t narrow = (uint32_t)bits;
			float f = 0.0f;
			memcpy(&f, &narrow, sizeof(f));
			return PreferenceValue(f);
		}
		default:
		{
			double d = 0.0;
			memcpy(&d, &bits, sizeof(d));
			return PreferenceValue(d);
		}
	}
}

} // namespace

// ----------------------------------------------------------------------------

LinuxPreferences::LinuxPreferences(const std::string& databasePath) :
	fDatabasePath(databasePath),
	fDatabase(nullptr)
{
}

LinuxPreferences::~LinuxPreferences()
{
	// Closing a null handle does nothing, so an object that never opened its database can be
	// destroyed too.
	sqlite3_close(fDatabase);
}

Preference::ReadValueResult
LinuxPreferences::DecodeValue(int type, const unsigned char* bytes, size_t size)
{
	if (PreferenceValue::kTypeString == type)
	{
		// SQLite returns a null pointer for a zero-length blob, so null is read as the empty
		// string.
		std::string* text = new std::string(bytes ? (const char*)bytes : "", bytes ? size : 0);
		return Preference::ReadValueResult::SucceededWith(PreferenceValue(SharedPtr<std::string>(text)));
	}

	size_t width = ScalarWidth(type);
	// The size must match the type's width exactly: a 32-bit tag with 3 bytes is refused. This
	// also keeps the loop below inside the buffer.
	if (0 == width || size != width)
	{
		return Preference::ReadValueResult::FailedWith((std::string(kUnsupportedType) + "unknown").c_str());
	}

	uint64_t bits = 0;
	for (size_t i = 0; i < width; i++)
	{
		// The cast comes before the shift because a byte promotes only to int, which is too narrow
		// for shifts of 32 and more. Bytes 34 12 give 0x34 | 0x1200 = 0x1234.
		bits |= (uint64_t)bytes[i] << (8 * i);
	}
	return Preference::ReadValueResult::SucceededWith(ScalarFromBits(type, bits));
}

bool
LinuxPreferences::Open()
{
	// After a success the same handle serves all later calls; after a failure fDatabase is still
	// null, so the next operation tries again.
	if (fDatabase) { return true; }
	// An empty name would open a private temporary database that loses every write.
	if (fDatabasePath.empty()) { return false; }

	sqlite3* database = nullptr;
	int status = sqlite3_open_v2(fDatabasePath.c_str(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
	if (SQLITE_OK != status)
	{
		// A handle comes back even when opening failed; a later call tries again.
		sqlite3_close(database);
		return false;
	}
	// Set before the first statement runs, so that creating the table also waits for a lock.
	sqlite3_busy_timeout(database, kBusyTimeoutMS);

	// Execute works on fDatabase, so the handle is published before the table exists and withdrawn
	// again if creating it fails.
	fDatabase = database;
	if (!Execute(kCreateTable))
	{
		sqlite3_close(fDatabase);
		fDatabase = nullptr;
		return false;
	}
	return true;
}

bool
LinuxPreferences::Execute(const char* sql)
{
	// Needs an open handle, so callers run Open first. Rows and error text are dropped; only
	// success or failure comes back.
	return SQLITE_OK == sqlite3_exec(fDatabase, sql, nullptr, nullptr, nullptr);
}

Preference::ReadValueResult
LinuxPreferences::GetPreference(const char* categoryName, const char* keyName)
{
	if (!IsAppCategory(categoryName))
	{
		return Preference::ReadValueResult::FailedWith(UnsupportedCategoryMessage(categoryName).c_str());
	}
	// A missing key name counts as not found and does not open or create the database.
	if (Kav_StringIsEmpty(keyName))
	{
		return Preference::ReadValueResult::kPreferenceNotFound;
	}
	if (!Open())
	{
		return Preference::ReadValueResult::FailedWith(kAccessFailed);
	}

	Statement select(fDatabase, kSelectValue);
	// SQLite measures the key up to its terminator (-1) and makes its own copy (SQLITE_TRANSIENT).
	if (!select || SQLITE_OK != sqlite3_bind_text(select.Get(), 1, keyName, -1, SQLITE_TRANSIENT))
	{
		return Preference::ReadValueResult::FailedWith(kReadFailed);
	}

	int status = sqlite3_step(select.Get());
	// The key is unique, so one step decides: a row is the value, and being done at once means
	// there is none.
	if (SQLITE_DONE == status)
	{
		return Preference::ReadValueResult::kPreferenceNotFound;
	}
	if (SQLITE_ROW != status)
	{
		return Preference::ReadValueResult::FailedWith(kReadFailed);
	}

	int type = sqlite3_column_int(select.Get(), 0);
	// The blob is fetched before its size, the order in which SQLite's size matches the pointer.
	// The pointer belongs to the statement, which lives until DecodeValue has copied the bytes.
	const unsigned char* bytes = (const unsigned char*)sqlite3_column_blob(select.Get(), 1);
	size_t size = (size_t)sqlite3_column_bytes(select.Get(), 1);
	return DecodeValue(type, bytes, size);
}

OperationResult
LinuxPreferences::SetPreferences(const char* categoryName, const PreferenceCollection& collection)
{
	if (!IsAppCategory(categoryName))
	{
		return OperationResult::FailedWith(UnsupportedCategoryMessage(categoryName).c_str());
	}
	// Nothing to store is a success, without opening the database.
	if (collection.GetCount() <= 0)
	{
		return OperationResult::kSucceeded;
	}
	if (!Open())
	{
		return OperationResult::FailedWith(kAccessFailed);
	}
	// IMMEDIATE takes the write lock now, so any wait for another process happens here and not
	// halfway through the writes.
	if (!Execute("BEGIN IMMEDIATE"))
	{
		return OperationResult::FailedWith(kSaveFailed);
	}

	// All or nothing: a half-written set would mix old and new values.
	Statement store(fDatabase, kStoreValue);
	// If the statement could not be prepared, the loop is skipped and the rollback below ends the
	// transaction.
	bool written = (bool)store;
	for (int i = 0; written && i < collection.GetCount(); i++)
	{
		const Preference* preference = collection.GetByIndex(i);
		PreferenceValue value = preference->GetValue();
		std::string bytes = EncodeValue(value);

		// A statement that has been stepped must be reset before SQLite accepts new bindings; on
		// the first pass this changes nothing.
		sqlite3_reset(store.Get());
		// The chain stops at the first failure. An empty string still passes NOT NULL, because
		// data() is not null and SQLite stores a zero-length blob. If a key occurs twice in the
		// collection, the later value wins.
		written = SQLITE_OK == sqlite3_bind_text(store.Get(), 1, preference->GetKeyName(), -1, SQLITE_TRANSIENT)
			&& SQLITE_OK == sqlite3_bind_int(store.Get(), 2, value.GetType())
			&& SQLITE_OK == sqlite3_bind_blob64(store.Get(), 3, bytes.data(), bytes.size(), SQLITE_TRANSIENT)
			&& SQLITE_DONE == sqlite3_step(store.Get());
	}
	if (!written)
	{
		Execute("ROLLBACK");
		return OperationResult::FailedWith(kWriteFailed);
	}
	if (!Execute("COMMIT"))
	{
		// A commit that fails, for example on a busy database, can leave the transaction open, and
		// the next BEGIN would then fail.
		Execute("ROLLBACK");
		return OperationResult::FailedWith(kSaveFailed);
	}
	return OperationResult::kSucceeded;
}

OperationResult
LinuxPreferences::DeletePreferences(const char* categoryName, const char** keyNames, size_t keyNameCount)
{
	if (!IsAppCategory(categoryName))
	{
		return OperationResult::FailedWith(UnsupportedCategoryMessage(categoryName).c_str());
	}
	if (!keyNames || 0 == keyNameCount)
	{
		return OperationResult::FailedWith("Preference key name array cannot be null or empty.");
	}
	if (!Open())
	{
		return OperationResult::FailedWith(kAccessFailed);
	}
	if (!Execute("BEGIN IMMEDIATE"))
	{
		return OperationResult::FailedWith(kDeleteFailed);
	}

	Statement remove(fDatabase, kDeleteValue);
	bool deleted = (bool)remove;
	for (size_t i = 0; deleted && i < keyNameCount; i++)
	{
		// Null entries are skipped, and a key that is not stored is no error: a DELETE that
		// matches no row still ends with SQLITE_DONE.
		if (!keyNames[i]) { continue; }

		sqlite3_reset(remove.Get());
		deleted = SQLITE_OK == sqlite3_bind_text(remove.Get(), 1, keyNames[i], -1, SQLITE_TRANSIENT)
			&& SQLITE_DONE == sqlite3_step(remove.Get());
	}
	// COMMIT is tried only when every delete worked; either failure ends in the rollback.
	if (!deleted || !Execute("COMMIT"))
	{
		Execute("ROLLBACK");
		return OperationResult::FailedWith(kDeleteFailed);
	}
	return OperationResult::kSucceeded;
}

} // namespace Kav
