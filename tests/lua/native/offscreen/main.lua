-- A native object moved off-screen hides its view: isVisible reads false
-- until it comes back. The game's own isVisible is kept through the trip,
-- whether set before or while the object is away, and through a removal from
-- the stage while it is away. Every kind of native view behaves alike.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

local makers = {
	textField = function() return native.newTextField(160, 60, 120, 30) end,
	textBox = function() return native.newTextBox(160, 120, 120, 40) end,
	mapView = function() return native.newMapView(160, 220, 120, 80) end,
	webView = function() return native.newWebView(160, 320, 120, 60) end,
	video = function() return native.newVideo(160, 420, 120, 60) end,
}
local names = {}
for name in pairs(makers) do names[#names + 1] = name end
table.sort(names)

-- Four objects of each kind: one the game leaves shown, one it hides before
-- the trip, one it hides while away, one it shows again while away.
local objects = {}
for _, name in ipairs(names) do
	objects[name] = { plain = makers[name](), hiddenBefore = makers[name](), hiddenAway = makers[name](), shownAway = makers[name]() }
end

local function each(f)
	for _, name in ipairs(names) do
		for role, object in pairs(objects[name]) do f(name .. " " .. role, object, role, name) end
	end
end

local function expect(label, want)
	each(function(what, object, role)
		local value = want[role]
		check.eq(object.isVisible, value, what .. " " .. label)
	end)
end

local steps = {
	function()
		expect("at first", { plain = true, hiddenBefore = true, hiddenAway = true, shownAway = true })
		objects.mapView.plain:setRegion(0, 0, 10, 10)
		each(function(_, object, role)
			if role == "hiddenBefore" or role == "shownAway" then object.isVisible = false end
			object.x = object.x + 1000
		end)
	end,
	function()
		expect("off-screen", { plain = false, hiddenBefore = false, hiddenAway = false, shownAway = false })
		each(function(_, object, role)
			if role == "hiddenAway" then object.isVisible = false end
			if role == "shownAway" then object.isVisible = true end
		end)
		expect("off-screen after the game's writes", { plain = false, hiddenBefore = false, hiddenAway = false, shownAway = false })
		-- Removed while away and put back: still away until it moves back.
		for _, name in ipairs(names) do
			local object = objects[name].plain
			object:removeSelf()
			display.getCurrentStage():insert(object)
		end
	end,
	function()
		expect("off-screen after a removal", { plain = false, hiddenBefore = false, hiddenAway = false, shownAway = false })
		each(function(_, object) object.x = object.x - 1000 end)
	end,
	function()
		expect("back on screen", { plain = true, hiddenBefore = false, hiddenAway = false, shownAway = true })
		-- The engine-drawn map draws nothing while its view is hidden.
		local map = objects.mapView.plain
		local before = check.sample(map.x, map.y)
		map.isVisible = false
		objects.mapView.shownAway.isVisible = false
		display.setDefault("background", 0, 0, 0)
		return before
	end,
	function(before)
		local after = check.sample(objects.mapView.plain.x, objects.mapView.plain.y)
		check(before and (before.r + before.g + before.b) > 0.1, "a shown map draws its ground")
		check(after and (after.r + after.g + after.b) < 0.01, "a hidden map draws nothing")
		check.done()
	end,
}

local step, carried = 0, nil
Runtime:addEventListener("enterFrame", function()
	step = step + 1
	if steps[step] then carried = steps[step](carried) end
end)
