-- Lua's own libraries and lfs take full paths: a path holding a NUL would
-- reach the file named by its part before the NUL. Each function refuses it
-- as it answers a file it cannot open (nil, message and EINVAL; nil and a
-- message; or an error), its message showing the NUL as \0, and nothing on
-- disk changes, though every name's part before the NUL exists or is one
-- that must not be made.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
local lfs = require("lfs")

local docs = system.pathForFile(nil, system.DocumentsDirectory)
local function path(name) return docs .. "/" .. name end
local function nul(name) return path(name) .. "\0x" end
local function shown(name) return (name:gsub("%z", "\\0")) end
local EINVAL = 22

local function write(name, data)
	local file = assert(io.open(path(name), "wb"))
	file:write(data)
	file:close()
end

-- Every entry under docs with what a write, removal, rename, link, touch or
-- lock would change.
local function snapshot(dir, lines)
	lines = lines or {}
	for entry in lfs.dir(dir) do
		if entry ~= "." and entry ~= ".." then
			local full = dir .. "/" .. entry
			local a = lfs.symlinkattributes(full)
			local line = full .. " " .. a.mode .. " " .. a.size .. " " .. a.modification .. " " .. a.nlink
			if a.mode == "link" then
				line = line .. " -> " .. tostring(lfs.symlinkattributes(full, "target"))
			elseif a.mode == "file" then
				local file = io.open(full, "rb")
				line = line .. " " .. file:read("*a")
				file:close()
			end
			lines[#lines + 1] = line
			if a.mode == "directory" then snapshot(full, lines) end
		end
	end
	table.sort(lines)
	return table.concat(lines, "\n")
end

write("keep.txt", "kept")
assert(lfs.mkdir(path("dir")))
assert(lfs.link("keep.txt", path("link.txt"), true))
local before = snapshot(docs)
local cwd = lfs.currentdir()
local input, output = io.input(), io.output()

-- { what, call, answer, the refused name }: "nil3" is nil, message, EINVAL;
-- "nil2" nil and message; "loadlib" nil, message, "open"; "error" an error
-- whose message holds the answer.
local cases = {
	{ "io.open to write", function() return io.open(nul("keep.txt"), "w") end, "nil3", nul("keep.txt") },
	{ "io.open to append", function() return io.open(nul("keep.txt"), "a") end, "nil3", nul("keep.txt") },
	{ "io.open to read", function() return io.open(nul("keep.txt")) end, "nil3", nul("keep.txt") },
	{ "io.open of a new name", function() return io.open(nul("new.txt"), "w") end, "nil3", nul("new.txt") },
	{ "io.lines", function() return io.lines(nul("keep.txt")) end, "error", nul("keep.txt") },
	{ "io.input", function() return io.input(nul("keep.txt")) end, "error", nul("keep.txt") },
	{ "io.output", function() return io.output(nul("keep.txt")) end, "error", nul("keep.txt") },
	{ "os.remove", function() return os.remove(nul("keep.txt")) end, "nil3", nul("keep.txt") },
	{ "os.remove of a folder", function() return os.remove(nul("dir")) end, "nil3", nul("dir") },
	{ "os.rename from", function() return os.rename(nul("keep.txt"), path("moved.txt")) end, "nil3", nul("keep.txt") },
	{ "os.rename to", function() return os.rename(path("keep.txt"), nul("moved.txt")) end, "nil3", nul("moved.txt") },
	{ "package.loadlib", function() return package.loadlib(nul("keep.txt"), "luaopen_keep") end, "loadlib", nul("keep.txt") },
	{ "lfs.mkdir", function() return lfs.mkdir(nul("newdir")) end, "nil3", nul("newdir") },
	{ "lfs.rmdir", function() return lfs.rmdir(nul("dir")) end, "nil3", nul("dir") },
	{ "lfs.touch", function() return lfs.touch(nul("keep.txt"), 1000000, 1000000) end, "nil3", nul("keep.txt") },
	{ "lfs.attributes", function() return lfs.attributes(nul("keep.txt")) end, "nil3", nul("keep.txt") },
	{ "lfs.attributes of one", function() return lfs.attributes(nul("keep.txt"), "mode") end, "nil3", nul("keep.txt") },
	{ "lfs.symlinkattributes", function() return lfs.symlinkattributes(nul("link.txt")) end, "nil3", nul("link.txt") },
	{ "lfs.symlinkattributes target", function() return lfs.symlinkattributes(nul("link.txt"), "target") end, "nil3", nul("link.txt") },
	{ "lfs.link to", function() return lfs.link(path("keep.txt"), nul("hard")) end, "nil3", nul("hard") },
	{ "lfs.link from", function() return lfs.link(nul("keep.txt"), path("soft"), true) end, "nil3", nul("keep.txt") },
	{ "lfs.dir", function() return lfs.dir(nul("dir")) end, "error", nul("dir") },
	{ "lfs.chdir", function() return lfs.chdir(nul("dir")) end, "nil2", nul("dir") },
	{ "lfs.lock_dir", function() return lfs.lock_dir(nul("dir")) end, "nil2", nul("dir") },
}

for _, case in ipairs(cases) do
	local what, call, answer, name = case[1], case[2], case[3], case[4]
	local message = shown(name) .. ": file name holds a NUL character"
	local got = { pcall(call) }
	local n = select("#", unpack(got)) - 1
	local ok = got[1]
	if answer == "error" then
		check(not ok and tostring(got[2]):find(message, 1, true) ~= nil, what .. " raises (" .. tostring(got[2]) .. ")")
	else
		local third = ({ nil3 = EINVAL, nil2 = nil, loadlib = "open" })[answer]
		local count = answer == "nil2" and 2 or 3
		check(ok and n == count and got[2] == nil and got[3] == message and got[4] == third,
			what .. " answers " .. answer .. " (" .. n .. ": " .. tostring(got[2]) .. ", " .. tostring(got[3])
				.. ", " .. tostring(got[4]) .. ")")
	end
end

check.eq(snapshot(docs), before, "nothing under Documents changed")
check.eq(lfs.currentdir(), cwd, "the working folder")
check(io.input() == input and io.output() == output, "the default files are still the standard ones")

-- require: package.loaded and package.preload are read with the whole name,
-- and every searcher reports the name instead of looking for a file.
local ok, message = pcall(require, "nulmod\0x")
check(not ok and nulmodRuns == nil, "require does not run nulmod.lua")
message = tostring(message)
check(message:find("module 'nulmod\\0x' not found:", 1, true) ~= nil, "require names the module (" .. message .. ")")
for _, line in ipairs({ "no file in 'package.path'", "no file in 'package.cpath'", "no entry point",
	"no file in the plugins folder" }) do
	check(message:find("\n\t" .. line .. ": the module name holds a NUL character", 1, true) ~= nil,
		"the searcher saying '" .. line .. "' says why")
end
ok = pcall(require, "lfs\0x")
check(not ok and package.loaded["lfs\0x"] == nil, "a built-in module's name with a NUL after it finds nothing")
package.preload["pre\0x"] = function(name) return { name = name } end
local pre = require("pre\0x")
check(pre.name == "pre\0x" and package.loaded["pre\0x"] == pre and package.loaded.pre == nil,
	"a preload entry is found by the whole name and loaded under it")
check(require("nulmod").name == "nulmod" and nulmodRuns == 1, "the plain name still loads")

check.done({ exit = true })
