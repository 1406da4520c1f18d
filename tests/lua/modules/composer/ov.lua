-- An overlay: a small white square in the middle.
local composer = require("composer")
local scene = composer.newScene()
local function note(event)
	log[#log + 1] = "ov " .. event.name .. (event.phase and (" " .. event.phase) or "")
	events[#events + 1] = { scene = "ov", event = event, frame = currentFrame }
end
function scene:create(event)
	note(event)
	display.newRect(self.view, display.contentCenterX, display.contentCenterY, 20, 20)
end
scene:addEventListener("create", scene)
for _, e in ipairs({ "show", "hide", "destroy" }) do
	scene:addEventListener(e, note)
end
return scene
