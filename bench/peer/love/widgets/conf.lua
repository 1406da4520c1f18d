-- The window of bench/widgets: 480x320, no vsync, nothing the scene does not use.
function love.conf(t)
	t.window.title = "widgets"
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
