-- Makes a scene of one full-screen rectangle in the given colour.
return function(r, g, b)
	local scene = require("composer").newScene()
	function scene:create()
		local rect = display.newRect(self.view, display.contentCenterX, display.contentCenterY, display.contentWidth, display.contentHeight)
		rect:setFillColor(r, g, b)
	end
	scene:addEventListener("create", scene)
	return scene
end
