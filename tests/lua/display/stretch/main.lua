-- With a content size and no known scale name the mode is zoomStretch: each
-- axis scales on its own and the content fills the screen.
local passed, failed = 0, 0
local function check(ok, what)
	if ok then passed = passed + 1 else failed = failed + 1; print("FAIL: " .. what) end
end

check(display.contentScaleX == 0.5 and math.abs(display.contentScaleY - 0.6) < 1e-6, "each axis scales on its own")
check(display.screenOriginX == 0 and display.screenOriginY == 0, "no border")
check(display.actualContentWidth == 320 and display.actualContentHeight == 480, "the content fills the screen")

print(passed .. " passed, " .. failed .. " failed")
if failed > 0 then os.exit(1) end
