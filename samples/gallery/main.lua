-- A tour of the display library: an image, an animated sprite from a sheet,
-- text, a masked container, and a ball you can drag (in a window, with the
-- mouse; headless, with --touch).
display.setDefault("background", 0.08, 0.08, 0.12)

local title = display.newText({ text = "Orvane gallery", x = display.contentCenterX, y = 30, font = native.systemFontBold, fontSize = 24 })
title:setFillColor(1, 0.85, 0.3)

-- Sixteen 64x64 cells; the sprite plays the first row and bounces back.
local sheet = graphics.newImageSheet("sheet.png", { width = 64, height = 64, numFrames = 16 })
local sprite = display.newSprite(sheet, { name = "row", start = 1, count = 4, time = 800, loopDirection = "bounce" })
sprite.x, sprite.y = 80, 120
sprite:play()

local still = display.newImageRect(sheet, 11, 64, 64)
still.x, still.y = 240, 120

-- A container clips what it holds to its own rectangle.
local window = display.newContainer(200, 100)
window.x, window.y = display.contentCenterX, 250
local stripes = display.newGroup()
window:insert(stripes)
for i = -6, 6 do
	local bar = display.newRect(stripes, i * 20, 0, 10, 160)
	bar:setFillColor(0.2 + (i + 6) / 16, 0.4, 0.8)
	bar.rotation = 30
end

local caption = display.newText({ text = "Drag the ball", x = display.contentCenterX, y = 340, fontSize = 16 })

local ball = display.newImageRect("ball.png", 48, 48)
ball.x, ball.y = display.contentCenterX, 410
ball:addEventListener("touch", function(event)
	if event.phase == "began" then
		display.currentStage:setFocus(ball)
		ball.dx, ball.dy = ball.x - event.x, ball.y - event.y
	elseif event.phase == "moved" and ball.dx then
		ball.x, ball.y = event.x + ball.dx, event.y + ball.dy
	elseif event.phase == "ended" or event.phase == "cancelled" then
		display.currentStage:setFocus(nil)
		ball.dx, ball.dy = nil, nil
		caption.text = string.format("Dropped at %d, %d", ball.x, ball.y)
	end
	return true
end)

Runtime:addEventListener("enterFrame", function(event)
	stripes.x = math.sin(event.time / 600) * 40
end)
