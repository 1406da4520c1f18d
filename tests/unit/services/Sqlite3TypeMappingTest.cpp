/*
 * Runs Lua chunks against the SQLite binding and checks how values change type on the way into a
 * database and back. The chunks leave their results in Lua globals, which Show then returns as
 * "type:value" text. A test that loops over cases makes a new Sqlite3State for each, so a table or
 * global of one case cannot reach the next.
 */
#include "Sqlite3TestState.h"

#include <gtest/gtest.h>

#include <string>

// Each Lua value is bound, stored in an untyped column, and read back: the
// SQLite type it got, and the Lua value it came back as.
TEST(Sqlite3TypeMappingTest, LuaValuesRoundTripThroughBoundParameters)
{
	struct Case
	{
			const char* value;
			const char* storedType;
			const char* readBack;
	};
	// Booleans come back as numbers. Whole numbers are stored as integers up to at least 2^53, but
	// 2^60 is stored as a real. Large values look rounded because Lua prints 14 significant
	// digits: 9007199254740992 becomes 9.007199254741e+15. The column has no declared type, so
	// '12' is not turned into a number.
	const Case cases[] = {
		{ "nil", "null", "nil:nil" },
		{ "true", "integer", "number:1" },
		{ "false", "integer", "number:0" },
		{ "42", "integer", "number:42" },
		{ "-7", "integer", "number:-7" },
		{ "2^53", "integer", "number:9.007199254741e+15" },
		{ "2^60", "real", "number:1.1529215046068e+18" },
		{ "3.25", "real", "number:3.25" },
		{ "'text'", "text", "string:text" },
		{ "''", "text", "string:" },
		{ "'12'", "text", "string:12" },
		{ "\"it's'); DROP TABLE t; --\"", "text", "string:it's'); DROP TABLE t; --" },
	};

	for (const Case& c : cases)
	{
		Sqlite3State state;
		std::string chunk = std::string(
								"db:exec('CREATE TABLE t (v)')\n"
								"local insert = db:prepare('INSERT INTO t VALUES (?)')\n"
								"assert(insert:bind(1, ")
			+ c.value + ") == sqlite3.OK)\n"
						"assert(insert:step() == sqlite3.DONE)\n"
						"insert:finalize()\n"
						"for kind, value in db:urows('SELECT typeof(v), v FROM t') do storedType = kind; readBack = value end\n";
		ASSERT_EQ("", state.Run(chunk.c_str())) << c.value;
		// storedType is itself a Lua string, hence the "string:" prefix before the SQLite type
		// name.
		EXPECT_EQ(std::string("string:") + c.storedType, state.Show("storedType")) << c.value;
		EXPECT_EQ(c.readBack, state.Show("readBack")) << c.value;
	}
}

TEST(Sqlite3TypeMappingTest, BinaryStringsKeepEveryByte)
{
	Sqlite3State state;
	// The doubled backslashes leave the escapes for Lua to decode; a real zero byte here would end
	// the C string early. The 0 bound to the second parameter is a placeholder that bind_blob
	// replaces before the step.
	ASSERT_EQ("", state.Run("db:exec('CREATE TABLE t (a, b)')\n"
							"local insert = db:prepare('INSERT INTO t VALUES (?, ?)')\n"
							"insert:bind_values('a\\0b\\255', 0)\n"
							"insert:bind_blob(2, '\\0\\1\\2')\n"
							"insert:step()\n"
							"insert:finalize()\n"
							"for a, b, ta, tb in db:urows('SELECT a, b, typeof(a), typeof(b) FROM t') do\n"
							"  ok = a == 'a\\0b\\255' and b == '\\0\\1\\2' and ta == 'text' and tb == 'blob'\n"
							"end"));
	EXPECT_EQ("boolean:true", state.Show("ok"));
}

TEST(Sqlite3TypeMappingTest, ValuesSQLiteCannotHoldAreLuaErrors)
{
	// These are Lua expressions pasted into the chunk: a table, a function, a coroutine and the
	// database userdata.
	const char* values[] = { "{}", "print", "coroutine.create(function() end)", "db" };
	for (const char* value : values)
	{
		Sqlite3State state;
		std::string chunk = std::string("local s = db:prepare('SELECT ?')\ns:bind(1, ") + value + ")";
		std::string error = state.Run(chunk.c_str());
		EXPECT_NE(std::string::npos, error.find("cannot bind a")) << value << ": " << error;
	}
}

TEST(Sqlite3TypeMappingTest, RowsMapNullAndNames)
{
	Sqlite3State state;
	// nrows keys a row by column name and rows by position. A NULL shows up as nil in both, so the
	// name key reads as absent.
	ASSERT_EQ("", state.Run("db:exec('CREATE TABLE t (id INTEGER, name TEXT)')\n"
							"db:exec(\"INSERT INTO t VALUES (1, NULL)\")\n"
							"for row in db:nrows('SELECT id, name FROM t') do named = row end\n"
							"for row in db:rows('SELECT id, name FROM t') do array = row end\n"
							"hasName = named.name ~= nil\n"
							"id = named.id\n"
							"second = array[2]"));
	EXPECT_EQ("number:1", state.Show("id"));
	EXPECT_EQ("boolean:false", state.Show("hasName"));
	EXPECT_EQ("nil:nil", state.Show("second"));
}
