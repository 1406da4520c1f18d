-- Builds a test scene: a full-screen rectangle of one colour, every event
-- logged to the global `log` as "name event[ phase]".
return function(name, r, g, b)
	local composer = require("composer")
	local scene = composer.newScene()
	loads[name] = (loads[name] or 0) + 1
	local function note(event)
		log[#log + 1] = name .. " " .. event.name .. (event.phase and (" " .. event.phase) or "")
		events[#events + 1] = { scene = name, event = event, frame = currentFrame }
	end
	function scene:create(event)
		note(event)
		local background = display.newRect(self.view, display.contentCenterX, display.contentCenterY, display.contentWidth, display.contentHeight)
		background:setFillColor(r, g, b)
		background:addEventListener("touch", function(e)
			if e.phase == "began" then touches[#touches + 1] = name end
			return true
		end)
	end
	function scene:show(event) note(event) end
	function scene:hide(event) note(event) end
	function scene:destroy(event) note(event) end
	for _, e in ipairs({ "create", "show", "hide", "destroy" }) do
		scene:addEventListener(e, scene)
	end
	return scene
end
