-- Orphans are finalized and deleted after the frame or event that removed
-- them. Finalize listeners may move, remove or collect other objects: each
-- object is finalized once, only what was collected dies, and nothing under
-- collection can be moved out or receive children.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

local count = {}
local function watch(object, name)
	count[name] = 0
	object:addEventListener("finalize", function() count[name] = count[name] + 1 end)
end

local first = display.newRect(0, 0, 10, 10)
local second = display.newRect(0, 0, 10, 10)
local third = display.newRect(0, 0, 10, 10)
local group = display.newGroup()
local older = display.newRect(group, 0, 0, 10, 10)
local younger = display.newRect(group, 0, 0, 10, 10)
watch(second, "second")
watch(third, "third")
watch(older, "older")

-- The first's listener saves the second (an orphan not yet collected), tries
-- to keep itself, collects orphans again and removes the third.
first:addEventListener("finalize", function(event)
	count.first = (count.first or 0) + 1
	display.currentStage:insert(second)
	display.currentStage:insert(event.target)
	collectgarbage("collect")
	third:removeSelf()
end)

-- Children are finalized last to first: the younger one's listener tries to
-- rescue its sibling and to add to their group.
local late
younger:addEventListener("finalize", function()
	count.younger = (count.younger or 0) + 1
	display.currentStage:insert(older)
	late = display.newRect(group, 0, 0, 1, 1)
end)

group:removeSelf()
second:removeSelf()
first:removeSelf()

local frame = 0
Runtime:addEventListener("enterFrame", function()
	frame = frame + 1
	if frame == 2 then
		check(count.first == 1 and first.x == nil, "the first is finalized once and gone")
		check(count.second == 0 and second.x == 0 and second.parent == display.currentStage, "the moved orphan survives")
		check(count.third == 1 and third.x == nil, "an object removed during a collection is collected once")
		check(count.younger == 1 and count.older == 1, "both children finalized once")
		check(older.x == nil and younger.x == nil and group.x == nil, "the whole group is gone")
		check(late == nil, "no new object joins a group under collection")
		check.done()
	end
end)
