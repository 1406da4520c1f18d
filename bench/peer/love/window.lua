-- The window every peer scene runs in, as the engine's scenes run in theirs:
-- 480x320, no vsync, no multisampling, and none of the modules the scenes
-- do not use. A scene's conf.lua: love.conf = require("window")(TITLE).
return function(title)
	return function(t)
		t.window.title = title
		t.window.width = 480
		t.window.height = 320
		t.window.vsync = 0
		t.window.msaa = 0
		t.modules.audio = false
		t.modules.sound = false
		t.modules.joystick = false
		t.modules.physics = false
		t.modules.video = false
		t.modules.touch = false
	end
end
