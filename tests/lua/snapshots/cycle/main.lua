-- A snapshot inserted into its own group or canvas, or into any group that
-- its own groups hold up, would close a cycle in the display tree: refused as
-- inserting a group into its own child is, with the same error, and the
-- snapshot stays where it was.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

-- The error text without the location it is raised at.
local function refusal(f)
	local ok, message = pcall(f)
	return not ok and tostring(message):gsub("^.-:%d+: ", "") or nil
end

local outer = display.newGroup()
local inner = display.newGroup()
outer:insert(inner)
local expected = refusal(function() inner:insert(outer) end)
check(expected and expected:find("attempt to insert display object into one of its own descendants", 1, true),
	"a group into its own child is refused: " .. tostring(expected))

local snap = display.newSnapshot(100, 100)
local holder = display.newGroup()
holder:insert(snap)
local nested = display.newSnapshot(snap.group, 40, 40)
local deep = display.newGroup()
nested.canvas:insert(deep)

local cases = {
	{ "into its own group", function() return snap.group:insert(snap) end },
	{ "into its own canvas", function() return snap.canvas:insert(snap) end },
	{ "into its own group at an index", function() return snap.group:insert(1, snap) end },
	{ "its parent into its group", function() return snap.group:insert(holder) end },
	{ "into a snapshot it holds", function() return nested.group:insert(snap) end },
	{ "into a group in a snapshot it holds", function() return deep:insert(snap) end },
	{ "a holder into a group in a snapshot it holds", function() return deep:insert(holder) end },
}
for _, case in ipairs(cases) do
	check.eq(refusal(case[2]), expected, "a snapshot " .. case[1])
end
check(snap.parent == holder and holder.numChildren == 1, "the snapshot stays in its group")
check(snap.group.numChildren == 1 and nested.parent == snap.group, "its own group keeps its one child")
check(holder.parent == display.getCurrentStage(), "the holder stays on the stage")

-- What is not a cycle still goes in.
local other = display.newSnapshot(50, 50)
snap.group:insert(other)
check(other.parent == snap.group, "another snapshot goes into the group")
local leaf = display.newRect(0, 0, 10, 10)
deep:insert(leaf)
check(leaf.parent == deep, "a plain object goes into a nested snapshot's group")

holder:removeSelf()
check.done()
