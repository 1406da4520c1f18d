-- The whole interface of the sqlite3 module that game code is written
-- against: every function, online backups, aggregates, connections shared
-- through their pointer, and bad input answered with error results or a Lua
-- error.
local sqlite3 = require("sqlite3")
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

local function documents(name)
	local path = system.pathForFile(name, system.DocumentsDirectory)
	os.remove(path)
	return path
end

-- A database of n rows: id 1..n, value id * 2, a name.
local function fill(db, n)
	assert(db:exec("CREATE TABLE items (id INTEGER PRIMARY KEY, value INTEGER, name TEXT)") == sqlite3.OK)
	db:exec("BEGIN")
	local insert = db:prepare("INSERT INTO items (value, name) VALUES (?, ?)")
	for i = 1, n do
		insert:bind_values(i * 2, "item" .. i)
		insert:step()
		insert:reset()
	end
	insert:finalize()
	db:exec("COMMIT")
end

local function countAndSum(db)
	for count, sum in db:urows("SELECT count(*), sum(value) FROM items") do return count, sum end
end

-- Every function, by kind.
local memory = sqlite3.open_memory()
memory:exec("CREATE TABLE t (v)")
local statement = memory:prepare("SELECT v FROM t")
local backup = sqlite3.backup_init(sqlite3.open_memory(), "main", memory, "main")
local context
memory:create_function("grab", 0, function(ctx) context = getmetatable(ctx).__index; ctx:result_null() end)
memory:exec("SELECT grab()")
local surface = {
	{ "sqlite3", sqlite3, { "backup_init", "complete", "lversion", "open", "open_memory", "open_ptr",
		"temp_directory", "version" } },
	{ "db", memory, { "busy_handler", "busy_timeout", "changes", "close", "close_vm", "commit_hook",
		"create_aggregate", "create_collation", "create_function", "db_filename", "errcode", "error_code",
		"errmsg", "error_message", "exec", "execute", "get_ptr", "interrupt", "isopen", "last_insert_rowid",
		"load_extension", "nrows", "prepare", "progress_handler", "rollback_hook", "rows", "total_changes",
		"trace", "update_hook", "urows" } },
	{ "stmt", statement, { "bind", "bind_blob", "bind_names", "bind_parameter_count", "bind_parameter_name",
		"bind_values", "columns", "data", "finalize", "get_name", "get_named_types", "get_named_values",
		"get_names", "get_type", "get_types", "get_unames", "get_utypes", "get_uvalues", "get_value",
		"get_values", "idata", "inames", "isopen", "itypes", "last_insert_rowid", "named_types",
		"named_values", "nrows", "reset", "rows", "step", "type", "types", "unames", "urows", "utypes",
		"uvalues" } },
	{ "context", context or {}, { "aggregate_count", "aggregate_data", "get_aggregate_data", "result",
		"result_blob", "result_double", "result_error", "result_int", "result_null", "result_number",
		"result_text", "set_aggregate_data", "user_data" } },
	{ "backup", backup, { "finish", "pagecount", "remaining", "step" } },
}
for _, kind in ipairs(surface) do
	local missing = {}
	for _, name in ipairs(kind[3]) do
		if type(kind[2][name]) ~= "function" then missing[#missing + 1] = name end
	end
	check(#missing == 0, kind[1] .. " lacks " .. table.concat(missing, ", "))
end
backup:finish()

local constants = {
	OK = 0, ERROR = 1, INTERNAL = 2, PERM = 3, ABORT = 4, BUSY = 5, LOCKED = 6, NOMEM = 7, READONLY = 8,
	INTERRUPT = 9, IOERR = 10, CORRUPT = 11, NOTFOUND = 12, FULL = 13, CANTOPEN = 14, PROTOCOL = 15,
	EMPTY = 16, SCHEMA = 17, TOOBIG = 18, CONSTRAINT = 19, MISMATCH = 20, MISUSE = 21, NOLFS = 22,
	FORMAT = 24, RANGE = 25, NOTADB = 26, ROW = 100, DONE = 101,
	CREATE_INDEX = 1, CREATE_TABLE = 2, CREATE_TEMP_INDEX = 3, CREATE_TEMP_TABLE = 4,
	CREATE_TEMP_TRIGGER = 5, CREATE_TEMP_VIEW = 6, CREATE_TRIGGER = 7, CREATE_VIEW = 8, DELETE = 9,
	DROP_INDEX = 10, DROP_TABLE = 11, DROP_TEMP_INDEX = 12, DROP_TEMP_TABLE = 13, DROP_TEMP_TRIGGER = 14,
	DROP_TEMP_VIEW = 15, DROP_TRIGGER = 16, DROP_VIEW = 17, INSERT = 18, PRAGMA = 19, READ = 20,
	SELECT = 21, TRANSACTION = 22, UPDATE = 23, ATTACH = 24, DETACH = 25, ALTER_TABLE = 26, REINDEX = 27,
	ANALYZE = 28, CREATE_VTABLE = 29, DROP_VTABLE = 30, FUNCTION = 31, SAVEPOINT = 32,
	OPEN_READONLY = 1, OPEN_READWRITE = 2, OPEN_CREATE = 4, OPEN_URI = 64, OPEN_MEMORY = 128,
	OPEN_NOMUTEX = 32768, OPEN_FULLMUTEX = 65536, OPEN_SHAREDCACHE = 131072, OPEN_PRIVATECACHE = 262144,
}
local wrong = {}
for name, value in pairs(constants) do
	if sqlite3[name] ~= value then wrong[#wrong + 1] = name end
end
check(#wrong == 0, "constants: " .. table.concat(wrong, ", "))
check(sqlite3.lversion() == "0.9.5" and sqlite3.version():match("^3%.") ~= nil, "lversion and version")
check(sqlite3.complete("SELECT 1;") and not sqlite3.complete("SELECT 1"), "complete")

-- Backups of a 1000-row database file, into a new file and into memory.
local sourcePath = documents("source.db")
local source = sqlite3.open(sourcePath)
fill(source, 1000)
check(source:db_filename("main") == sourcePath, "db_filename gives the opened path: " .. tostring(source:db_filename("main")))
check(source:db_filename("nowhere") == nil and memory:db_filename("main") == "", "db_filename of no database and of memory")
local count, sum = countAndSum(source)
check(count == 1000 and sum == 1001000, "the source holds 1000 rows")

local copyPath = documents("copy.db")
local copy = sqlite3.open(copyPath)
backup = sqlite3.backup_init(copy, "main", source, "main")
check(backup ~= nil, "backup_init into a new file")
local steps, result = 0
repeat
	result = backup:step(5)
	steps = steps + 1
	if steps == 1 then
		check(backup:pagecount() > 5 and backup:remaining() == backup:pagecount() - 5, "pagecount and remaining after a step")
	end
until result ~= sqlite3.OK
check(result == sqlite3.DONE and steps > 1 and backup:remaining() == 0, "the backup steps to DONE")
check(backup:finish() == sqlite3.OK, "finish")
copy:close()
copy = sqlite3.open(copyPath, sqlite3.OPEN_READONLY)
count, sum = countAndSum(copy)
check(count == 1000 and sum == 1001000, "the file copy reads back")
copy:close()

local inMemory = sqlite3.open_memory()
backup = sqlite3.backup_init(inMemory, "main", source, "main")
check(backup:step(-1) == sqlite3.DONE and backup:finish() == sqlite3.OK, "a backup into memory in one step")
count, sum = countAndSum(inMemory)
check(count == 1000 and sum == 1001000, "the copy in memory reads back")
check(not pcall(backup.step, backup, 1) and not pcall(backup.remaining, backup) and not pcall(backup.finish, backup),
	"a finished backup cannot be used")

-- A backup collected unfinished lets both databases close; closing either
-- database finishes its backups.
local target = sqlite3.open_memory()
backup = sqlite3.backup_init(target, "main", source, "main")
check(backup:step(1) == sqlite3.OK, "a backup part done")
backup = nil
collectgarbage()
collectgarbage()
check(target:close() == sqlite3.OK, "a collected backup was finished")
target = sqlite3.open_memory()
backup = sqlite3.backup_init(target, "main", source, "main")
backup:step(1)
check(target:close() == sqlite3.OK and not pcall(backup.step, backup, 1), "closing the target finishes the backup")
-- A busy handler called from inside a backup's step can neither finish the
-- backup nor close its databases.
local lockedPath = documents("locked.db")
local writer = sqlite3.open(lockedPath)
fill(writer, 10)
writer:exec("BEGIN EXCLUSIVE")
local waiting = sqlite3.open(lockedPath)
local into = sqlite3.open_memory()
backup = sqlite3.backup_init(into, "main", waiting, "main")
local tried
waiting:busy_handler(function()
	tried = { pcall(backup.finish, backup), waiting:close(), into:close() }
	return false
end)
check(backup:step(-1) == sqlite3.BUSY, "a backup of a locked database is BUSY")
check(tried and tried[1] == false and tried[2] == sqlite3.BUSY and tried[3] == sqlite3.BUSY,
	"the busy handler could not finish the backup nor close its databases")
writer:exec("COMMIT")
check(backup:step(-1) == sqlite3.DONE and backup:finish() == sqlite3.OK and countAndSum(into) == 10, "the backup goes on once unlocked")
writer:close()
waiting:close()
into:close()
check(sqlite3.backup_init(inMemory, "nowhere", source, "main") == nil, "no backup into a database not attached")
check(sqlite3.backup_init(inMemory, "main", inMemory, "main") == nil, "no backup of a database into itself")

-- Aggregates keep their own data per group.
memory:exec("CREATE TABLE n (g, v)")
memory:exec("BEGIN")
for i = 1, 100 do memory:exec("INSERT INTO n VALUES (" .. (i % 2) .. ", " .. i .. ")") end
memory:exec("COMMIT")
local firstData, steppedCounts
check(memory:create_aggregate("lua_total", 1, function(ctx, v)
	local total = ctx:get_aggregate_data()
	if firstData == nil then firstData = { total } end
	ctx:set_aggregate_data((total or 0) + v)
end, function(ctx)
	steppedCounts = steppedCounts or {}
	steppedCounts[#steppedCounts + 1] = ctx:aggregate_count()
	ctx:result_number(ctx:get_aggregate_data() or 0)
end), "create_aggregate")
for total in memory:urows("SELECT lua_total(v) FROM n") do check(total == 5050, "the sum over 100 rows: " .. tostring(total)) end
check(firstData ~= nil and firstData[1] == nil, "get_aggregate_data is nil until set")
check(steppedCounts[1] == 100, "aggregate_count counts the rows stepped")
local groups = {}
for g, total in memory:urows("SELECT g, lua_total(v) FROM n GROUP BY g ORDER BY g") do groups[g] = total end
check(groups[0] == 2550 and groups[1] == 2500, "each group its own data")
for total in memory:urows("SELECT lua_total(v) FROM n WHERE v > 1000") do check(total == 0, "an aggregate over no rows") end
memory:create_aggregate("old_total", 1, function(ctx, v)
	local data = ctx:aggregate_data()
	data.sum = (data.sum or 0) + v
end, function(ctx) ctx:result(ctx:aggregate_data().sum) end)
for total in memory:urows("SELECT old_total(v) FROM n") do check(total == 5050, "aggregate_data still gives a table") end
memory:create_function("scalar_data", 0, function(ctx) ctx:get_aggregate_data() end)
check(memory:exec("SELECT scalar_data()") == sqlite3.ERROR and memory:errmsg():find("aggregate") ~= nil,
	"a scalar function has no aggregate data: " .. memory:errmsg())

-- The older names of the statement readers answer as the newer.
local reader = source:prepare("SELECT id, value, name FROM items WHERE id = 3")
reader:step()
local same = { { "idata", "get_values" }, { "inames", "get_names" }, { "itypes", "get_types" },
	{ "data", "get_named_values" }, { "type", "get_named_types" } }
for _, pair in ipairs(same) do
	local a, b = reader[pair[1]](reader), reader[pair[2]](reader)
	local equal = true
	for k, v in pairs(b) do equal = equal and a[k] == v end
	check(equal and next(b) ~= nil, pair[1] .. " is " .. pair[2])
end
check(reader:data().name == "item3" and reader:idata()[2] == 6 and reader:type().value == "INTEGER", "their values")
reader:finalize()

-- close_vm finalizes the statements still open: with true only those of the
-- row iterators.
local prepared = source:prepare("SELECT id FROM items")
local seen = 0
for id in source:urows("SELECT id FROM items ORDER BY id") do
	seen = seen + 1
	if seen == 2 then source:close_vm(true) end
end
check(seen == 2 and prepared:isopen(), "close_vm(true) ends the iterator and keeps prepared statements")
check(prepared:step() == sqlite3.ROW, "the prepared statement still steps")
source:close_vm()
check(not prepared:isopen(), "close_vm() finalizes every statement")
source:create_function("finish_me", 0, function(ctx) ctx:result(prepared:finalize()) end)
prepared = source:prepare("SELECT finish_me()")
source:close_vm()
check(not prepared:isopen(), "close_vm() with no statement running")
prepared = source:prepare("SELECT finish_me()")
check(prepared:step() == sqlite3.ERROR and prepared:isopen(), "a statement cannot finalize itself from its own SQL function")
source:create_function("close_all", 0, function(ctx) source:close_vm(); ctx:result(1) end)
prepared = source:prepare("SELECT close_all()")
check(prepared:step() == sqlite3.ROW and prepared:isopen(), "close_vm leaves the running statement alone")
prepared:finalize()

-- One connection, more than one database userdata.
local pointer = source:get_ptr()
check(type(pointer) == "userdata", "get_ptr gives a light userdata")
local shared = sqlite3.open_ptr(pointer)
check(shared:isopen() and shared:get_ptr() == pointer, "open_ptr opens the same connection")
shared:exec("CREATE TEMP TABLE scratch (x); INSERT INTO scratch VALUES (42)")
for x in source:urows("SELECT x FROM scratch") do check(x == 42, "both see the same temporary table") end
shared = nil
collectgarbage()
collectgarbage()
check(source:isopen() and countAndSum(source) == 1000, "collecting one userdata keeps the connection open")
shared = sqlite3.open_ptr(pointer)
check(shared:close() == sqlite3.OK and not source:isopen(), "closing either closes the connection")
check(not pcall(sqlite3.open_ptr, pointer), "a closed connection's pointer is refused")

-- Extension loading: no name turns it off; SQL may never load a library.
check(memory:load_extension() == true, "load_extension() turns loading off")
local ok, message = memory:load_extension(documents("no-such-extension.so"))
check(ok == false and type(message) == "string", "a missing library gives false and why")
check(memory:exec("SELECT load_extension('libm.so.6')") == sqlite3.ERROR, "SQL cannot load extensions")

-- The directory of temporary files.
local before = sqlite3.temp_directory()
local tempDir = system.pathForFile("", system.TemporaryDirectory)
check(sqlite3.temp_directory(tempDir) == before, "temp_directory answers the one before")
check(sqlite3.temp_directory() == tempDir, "and keeps the new one")
check(sqlite3.temp_directory(before) == tempDir and sqlite3.temp_directory() == before, "and restores")

-- Bad input: each case gives its error result or a Lua error.
local closed = sqlite3.open_memory()
closed:close()
local done = sqlite3.backup_init(sqlite3.open_memory(), "main", memory, "main")
done:finish()
local stmt = memory:prepare("SELECT 1")
local RAISES = {}
local cases = {
	{ "exec on a closed database", function() return closed:exec("SELECT 1") end, RAISES },
	{ "prepare on a closed database", function() return closed:prepare("SELECT 1") end, RAISES },
	{ "db_filename on a closed database", function() return closed:db_filename("main") end, RAISES },
	{ "close_vm on a closed database", function() return closed:close_vm() end, RAISES },
	{ "get_ptr on a closed database", function() return closed:get_ptr() end, RAISES },
	{ "load_extension on a closed database", function() return closed:load_extension() end, RAISES },
	{ "a backup from a closed database", function() return sqlite3.backup_init(memory, "main", closed, "main") end, RAISES },
	{ "a backup into a closed database", function() return sqlite3.backup_init(closed, "main", memory, "main") end, RAISES },
	{ "closing twice", function() return closed:close() end, sqlite3.OK },
	{ "isopen of a closed database", function() return closed:isopen() end, false },
	{ "a stale pointer", function()
		-- (SQLite may reuse the address for the next connection it opens.)
		local db = sqlite3.open_memory()
		local stale = db:get_ptr()
		db:close()
		return sqlite3.open_ptr(stale)
	end, RAISES },
	{ "open_ptr of a string", function() return sqlite3.open_ptr("0x1234") end, RAISES },
	{ "open_ptr of a database", function() return sqlite3.open_ptr(memory) end, RAISES },
	{ "step of a finished backup", function() return done:step(1) end, RAISES },
	{ "pagecount of a finished backup", function() return done:pagecount() end, RAISES },
	{ "a backup step without a count", function()
		local b = sqlite3.backup_init(sqlite3.open_memory(), "main", memory, "main")
		return b:step()
	end, RAISES },
	{ "backup_init of a string", function() return sqlite3.backup_init("a", "main", memory, "main") end, RAISES },
	{ "backup_init without names", function() return sqlite3.backup_init(memory, nil, memory, nil) end, RAISES },
	{ "a backup method on a statement", function() return done.step(stmt, 1) end, RAISES },
	{ "a statement method on a database", function() return stmt.step(memory) end, RAISES },
	{ "a database method on a backup", function() return memory.exec(done, "SELECT 1") end, RAISES },
	{ "open of a table", function() return sqlite3.open({}) end, RAISES },
	{ "db_filename without a name", function() return memory:db_filename() end, RAISES },
	{ "load_extension of a table", function() return memory:load_extension({}) end, RAISES },
	{ "temp_directory of a table", function() return sqlite3.temp_directory({}) end, RAISES },
	{ "bind_blob of a table", function() return stmt:bind_blob(1, {}) end, RAISES },
	{ "get_value out of range", function() return stmt:get_value(5) end, RAISES },
	{ "idata of a finalized statement", function()
		local s = memory:prepare("SELECT 1")
		s:finalize()
		return s:idata()
	end, RAISES },
	{ "create_aggregate without a final function", function() return memory:create_aggregate("x", 1, print) end, RAISES },
	{ "a context after its call", function() return context.result_null(nil) end, RAISES },
	{ "exec with a number as callback", function() return memory:exec("SELECT 1", 5) end, RAISES },
}
local kept
memory:create_function("keep", 0, function(ctx) kept = ctx; ctx:result(1) end)
memory:exec("SELECT keep()")
cases[#cases + 1] = { "a kept context", function() return kept:result(2) end, RAISES }
cases[#cases + 1] = { "aggregate_count of a kept context", function() return kept:aggregate_count() end, RAISES }
for _, case in ipairs(cases) do
	local okCall, answer = pcall(case[2])
	if case[3] == RAISES then
		check(not okCall and type(answer) == "string", case[1] .. " raises a Lua error")
	else
		check(okCall and answer == case[3], case[1] .. " answers " .. tostring(case[3]) .. ", not " .. tostring(answer))
	end
end
stmt:finalize()
memory:close()
inMemory:close()

check.done()
