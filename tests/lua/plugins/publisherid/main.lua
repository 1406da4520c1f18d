-- Every built-in library carries the one publisher id of the build: the C++
-- graphics library, the Lua modules and the plugins' Lua chunks alike.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

local libraries = {
	{ "graphics", graphics },
	{ "transition", require("transition") },
	{ "composer", require("composer") },
	{ "network", require("network") },
	{ "ads", require("ads") },
	{ "analytics", require("analytics") },
	{ "gameNetwork", require("gameNetwork") },
}

local id = graphics.publisherId
check(type(id) == "string" and id:match("^[%w_-]+%.[%w_.-]*[%w_-]$") ~= nil, "a reverse-domain publisher id: " .. tostring(id))
for _, entry in ipairs(libraries) do
	local name, library = entry[1], entry[2]
	check.eq(type(library) == "table" and library.name, name, "the library's name")
	check.eq(type(library) == "table" and library.publisherId, id, name .. "'s publisher id")
end
check.done({ exit = true })
