-- In a window a picker shows the photo library (the sandbox's Pictures
-- folder) as a list; a click on a row picks that file, one on "Cancel" in
-- the header cancels, and the game sees none of those touches. The library
-- holds 12 photos, 5 to 16 pixels wide, of which ten rows show: the host
-- drags the list up by two rows at frame 6 (which picks nothing), clicks the
-- last row shown (the twelfth photo) at frame 7 and "Cancel" at frame 12.
local passed, failed = 0, 0
local function check(ok, what)
	if ok then passed = passed + 1 else failed = failed + 1; print("FAIL: " .. what) end
end

local docs = system.DocumentsDirectory
for k = 1, 12 do
	local photo = display.newRect(0, 0, 4 + k, 6)
	photo:setFillColor(0, 1, 0)
	display.save(photo, { filename = "photo.png", baseDir = docs, isFullResolution = true })
	photo:removeSelf()
	media.save("photo.png", docs)
end

local gameTouches = 0
Runtime:addEventListener("touch", function() gameTouches = gameTouches + 1 end)

local results = {}
local frame = 0
Runtime:addEventListener("enterFrame", function()
	frame = frame + 1
	if frame == 2 then
		media.selectPhoto({ mediaSource = media.PhotoLibrary,
			destination = { filename = "picked.png", baseDir = docs },
			listener = function(event) results[#results + 1] = event end })
	elseif frame == 8 then
		check(#results == 1 and results[1].completed == true, "the clicked file is picked")
		local picked = display.newImage("picked.png", docs)
		check(picked and picked.width == 16 and picked.height == 6,
			"the twelfth photo, scrolled into view, is picked (width " .. tostring(picked and picked.width) .. ")")
		if picked then picked:removeSelf() end
		media.selectPhoto({ listener = function(event) results[#results + 1] = event end })
	elseif frame == 14 then
		check(#results == 2 and results[2].completed == false, "Cancel cancels")
		check(gameTouches == 0, "the list takes the touches (" .. gameTouches .. ")")
		print(passed .. " passed, " .. failed .. " failed")
		if failed > 0 then os.exit(1) end
	end
end)
