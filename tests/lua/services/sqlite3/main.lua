-- The sqlite3 module as games use it. The first run (a fresh sandbox) builds
-- a database in Documents; a second run with the same sandbox reads it back.
local sqlite3 = require("sqlite3")
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

local hostile = "x'); DROP TABLE items; --"
local path = system.pathForFile("game.db", system.DocumentsDirectory)
local db = sqlite3.open(path)
check(db ~= nil and db:isopen(), "a database opens in Documents")

local exists = false
for n in db:urows("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'items'") do exists = n == 1 end

if not exists then
	print("first run")
	check(db:exec("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT, score REAL, data BLOB)") == sqlite3.OK, "exec creates a table")

	-- 1000 rows through one prepared statement in one transaction.
	check(db:exec("BEGIN") == sqlite3.OK, "a transaction begins")
	local insert = db:prepare("INSERT INTO items (name, score) VALUES (?, ?)")
	check(insert:bind_parameter_count() == 2, "two parameters")
	local allDone = true
	for i = 1, 1000 do
		local bound = insert:bind_values(i == 500 and hostile or ("item" .. i), i * 0.5)
		allDone = allDone and bound == sqlite3.OK and insert:step() == sqlite3.DONE and insert:reset() == sqlite3.OK
	end
	check(allDone, "every row binds, steps and resets")
	check(insert:finalize() == sqlite3.OK, "finalize answers OK")
	check(not insert:isopen(), "a finalized statement is closed")
	check(not pcall(insert.step, insert), "a closed statement cannot step")
	check(db:exec("COMMIT") == sqlite3.OK, "the transaction commits")
	check(db:last_insert_rowid() == 1000, "last_insert_rowid")

	-- Named parameters and reading through a statement.
	local update = db:prepare("UPDATE items SET data = :data WHERE id = :id")
	check(update:bind_names({ data = "a\0b", id = 7 }) == sqlite3.OK, "bind_names")
	check(update:step() == sqlite3.DONE and db:changes() == 1, "the update changes one row")
	update:finalize()

	local query = db:prepare("SELECT id, name, score, data FROM items WHERE id = ?")
	query:bind(1, 7)
	check(query:step() == sqlite3.ROW, "a row comes")
	local values = query:get_values()
	check(values[1] == 7 and values[2] == "item7" and values[3] == 3.5 and values[4] == "a\0b", "get_values maps the types")
	local named = query:get_named_values()
	check(named.name == "item7" and named.score == 3.5, "get_named_values")
	check(query:get_value(1) == "item7" and query:get_name(2) == "score", "columns count from 0")
	check(query:get_types()[2] == "TEXT" and query:columns() == 4, "declared types and column count")
	local id, name = query:get_uvalues()
	check(id == 7 and name == "item7", "get_uvalues")
	check(query:step() == sqlite3.DONE, "one row only")
	query:reset()
	query:bind(1, nil)
	check(query:step() == sqlite3.DONE, "nil is NULL and matches nothing")
	check(not pcall(query.bind_values, query, 1, 2), "bind_values wants as many values as parameters")
	check(not pcall(query.bind, query, 1, {}), "a table cannot be bound")
	query:finalize()

	-- Errors: a code and the message, never a Lua error.
	check(db:exec("bad sql") == sqlite3.ERROR, "bad sql answers ERROR")
	check(db:errmsg():find("syntax error") ~= nil, "errmsg tells why: " .. db:errmsg())
	check(db:errcode() == sqlite3.ERROR, "errcode")
	local none, code = db:prepare("SELECT * FROM nowhere")
	check(none == nil and code == sqlite3.ERROR, "prepare of a missing table gives nil and the code")
	check(not pcall(db.nrows, db, "SELECT * FROM nowhere"), "nrows of bad sql raises")
	check(db:exec("INSERT INTO items (id) VALUES (1)") == sqlite3.CONSTRAINT, "a duplicate key is CONSTRAINT")

	-- exec with a callback, which may stop it.
	local seen = 0
	check(db:exec("SELECT id, name FROM items WHERE id <= 3", function(udata, count, vals, names)
		seen = seen + 1
		check(udata == "u" and count == 2 and names[2] == "name" and vals[1] == tostring(seen), "callback arguments")
		return 0
	end, "u") == sqlite3.OK, "exec with a callback")
	check(seen == 3, "the callback sees each row")
	check(db:exec("SELECT id FROM items", function() return 1 end) == sqlite3.ABORT, "a callback answering 1 aborts")

	-- A database closes with its statements.
	local open = db:prepare("SELECT 1")
	check(db:close() == sqlite3.OK and not db:isopen(), "close")
	check(not open:isopen(), "closing the database finalizes its statements")
	check(not pcall(db.exec, db, "SELECT 1"), "a closed database cannot be used")
	check(query:finalize() == sqlite3.OK, "finalizing twice is harmless")

	local memory = sqlite3.open_memory()
	check(memory:exec("CREATE TABLE t (v); INSERT INTO t VALUES (1); INSERT INTO t VALUES (2)") == sqlite3.OK, "exec runs every statement")
	local rows = {}
	for row in memory:rows("SELECT v FROM t ORDER BY v") do rows[#rows + 1] = row[1] end
	check(#rows == 2 and rows[2] == 2, "rows")
	-- SQL functions written in Lua.
	check(memory:create_function("twice", 1, function(ctx, v) ctx:result(v * 2) end) == true, "create_function")
	check(memory:create_function("greeting", 0, function(ctx) ctx:result_text(ctx:user_data()) end, "hello"), "with user data")
	check(memory:create_function("boom", 0, function(ctx) error("boom!") end), "a function that fails")
	check(memory:create_aggregate("lua_sum", 1, function(ctx, v)
		local data = ctx:aggregate_data()
		data.sum = (data.sum or 0) + v
	end, function(ctx) ctx:result((ctx:aggregate_data().sum or 0)) end), "create_aggregate")
	for a, b, c in memory:urows("SELECT twice(21), greeting(), (SELECT lua_sum(v) FROM t)") do
		check(a == 42 and b == "hello" and c == 3, "the Lua functions answer in SQL")
	end
	memory:create_function("closer", 0, function(ctx) ctx:result(memory:close()) end)
	for code in memory:urows("SELECT closer()") do check(code == sqlite3.BUSY and memory:isopen(), "a database cannot close under its own SQL function") end
	check(memory:exec("SELECT boom()") == sqlite3.ERROR and memory:errmsg():find("boom!") ~= nil, "a Lua error is the statement's error")
	-- Callbacks of the database.
	local updates, commits, traced = {}, 0, {}
	memory:update_hook(function(udata, op, dbname, tablename, rowid)
		updates[#updates + 1] = { udata, op, dbname, tablename, rowid }
	end, "u")
	memory:commit_hook(function() commits = commits + 1 end)
	memory:trace(function(udata, sql) traced[#traced + 1] = sql end)
	check(memory:exec("INSERT INTO t VALUES (3)") == sqlite3.OK, "an insert with hooks")
	local u = updates[1] or {}
	check(#updates == 1 and u[1] == "u" and u[2] == sqlite3.INSERT and u[3] == "main" and u[4] == "t" and u[5] == 3, "the update hook")
	check(commits == 1 and traced[1] == "INSERT INTO t VALUES (3)", "the commit hook and the trace")
	memory:commit_hook(function() return true end)
	check(memory:exec("INSERT INTO t VALUES (4)") == sqlite3.CONSTRAINT, "a commit hook answering true rolls back")
	memory:commit_hook(function() error("hook!") end)
	check(memory:exec("INSERT INTO t VALUES (5)") == sqlite3.OK, "a failing hook counts as answering nothing")
	memory:commit_hook(nil)
	memory:update_hook(nil)
	memory:trace(nil)
	memory:create_collation("backwards", function(a, b) return a < b and 1 or (a > b and -1 or 0) end)
	local order = {}
	for v in memory:urows("SELECT CAST(v AS TEXT) AS s FROM t ORDER BY s COLLATE backwards") do order[#order + 1] = v end
	check(table.concat(order, ",") == "5,3,2,1", "a collation in Lua: " .. table.concat(order, ","))
	local calls = 0
	memory:progress_handler(1, function() calls = calls + 1; return calls > 3 end)
	check(memory:exec("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c") == sqlite3.INTERRUPT, "a progress handler interrupts")
	memory:progress_handler(0, nil)
	local first, tail = memory:prepare("SELECT 1; SELECT 2")
	check(first:step() == sqlite3.ROW and tail == " SELECT 2", "prepare gives the text after its statement")
	memory:close()
	check(select(2, sqlite3.open(system.pathForFile("missing/x.db", system.DocumentsDirectory))) == sqlite3.CANTOPEN, "a bad path gives nil and CANTOPEN")
else
	print("second run")
	local count, total = 0, 0
	for row in db:nrows("SELECT id, name, score FROM items ORDER BY id") do
		count = count + 1
		total = total + row.score
		if row.id == 500 then check(row.name == hostile, "SQL text was stored as data") end
	end
	check(count == 1000, "1000 rows came back: " .. count)
	check(total == 0.5 * 1000 * 1001 / 2, "their scores came back")
	for data in db:urows("SELECT data FROM items WHERE id = 7") do check(data == "a\0b", "binary data came back") end
	db:close()
end

check.done()
