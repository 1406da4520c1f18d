-- A game calling an engine userdata's own finalizer: getmetatable(u).__gc(u).
-- The native object behind it is let go once; a second call does nothing, and
-- later use of the userdata reads nil or raises a Lua error. A finalizer
-- given any other value leaves it alone. The collector's own pass over the
-- same userdata at the end must find nothing left to free.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
local physics = require("physics")
local sqlite3 = require("sqlite3")

local light = system.ResourceDirectory
local spare = display.newGroup()

-- Calls the finalizer twice, then every use; each use must return or raise a
-- Lua error.
local function abuse(name, u, ...)
	local gc = getmetatable(u).__gc
	check(type(gc) == "function", name .. " has a finalizer")
	gc(u)
	gc(u)
	for _, wrong in ipairs({ 5, "x", light, {}, spare }) do
		pcall(gc, wrong)
	end
	for i, use in ipairs({ ... }) do
		local ok, err = pcall(use, u)
		check(ok or type(err) == "string", name .. " use " .. i .. " after __gc: " .. tostring(err))
	end
end

local function index(u) return u.x, u.r, u.filename, u.isTouching, u[1], u._properties end
local function newindex(u) u.x = 3; u.r = 1; u.isEnabled = false; u[1] = 2 end

-- Display objects: the table loses its native side; the object stays on the
-- stage without one, and goes with its parent.
local rect = display.newRect(40, 40, 20, 20)
rect:setFillColor(1, 0, 0)
rect.strokeWidth = 2
local stage = display.getCurrentStage()
local numChildren = stage.numChildren
abuse("display proxy", rect._proxy, function(p) return rect.x end, function(p) rect.x = 5 end,
	function(p) rect:translate(1, 1) end, function(p) rect:removeSelf() end)
check(stage.numChildren == numChildren, "the object stays on the stage")
check(rect.y == nil and getmetatable(rect) == nil, "the cut-off table is plain")
check(rawget(rect, "x") == 5, "a write to the cut-off table stays in it")

-- Paints, strokes, paths and effect data.
local shape = display.newRoundedRect(100, 40, 30, 30, 4)
shape.strokeWidth = 2
local fill, stroke, path = shape.fill, shape.stroke, shape.path
abuse("fill", fill, index, newindex)
abuse("stroke", stroke, index, newindex)
abuse("path", path, index, newindex)
check(shape.fill ~= fill, "a fresh fill after its finalizer")
check(type(shape.fill.r) == "number", "the fresh fill reads")
shape.fill.effect = "filter.blurGaussian"
local node = shape.fill.effect.horizontal
abuse("effect node", node, index, newindex, function(n) n.blurSize = 4 end)
abuse("effect", shape.fill.effect, index, newindex, function(e) return e.vertical end)
local blurred = display.newRect(140, 40, 20, 20)
blurred.fill.effect = "filter.brightness"
abuse("effect parameters", blurred.fill.effect, index, newindex)

local mesh = display.newMesh({ x = 200, y = 40, mode = "triangles", vertices = { 0, 0, 20, 0, 0, 20 } })
local meshPath = mesh.path
abuse("mesh path", meshPath, index, newindex,
	function(p) return p:getVertex(1) end, function(p) p:setVertex(1, 5, 5) end)

-- Textures.
local canvas = graphics.newTexture({ type = "canvas", width = 16, height = 16 })
local drawn = display.newRect(0, 0, 8, 8)
abuse("canvas texture", canvas, index, newindex,
	function(t) t:draw(drawn) end, function(t) t:invalidate() end,
	function(t) t:releaseSelf() end, function(t) return display.newImageRect(t.filename, t.baseDir, 16, 16) end)
local image = graphics.newTexture({ type = "image", filename = "sheet.png" })
abuse("image texture", image, index, function(t) t:releaseSelf() end, function(t) t:preload() end)

-- Sheets, masks and fonts.
local sheet = graphics.newImageSheet("sheet.png", { width = 16, height = 16, numFrames = 4 })
abuse("image sheet", sheet, function(s) return display.newImage(s, 1) end)
local mask = graphics.newMask("sheet.png")
abuse("mask", mask, function(m) rect:setMask(m) end)
local font = native.newFont(native.systemFont, 12)
abuse("font", font, function(f) return display.newText("x", 0, 0, f, 10) end)

-- Physics: a joint, a contact during its event, a particle system.
physics.start()
local ground = display.newRect(160, 200, 320, 20)
physics.addBody(ground, "static")
local ball = display.newCircle(160, 180, 8)
physics.addBody(ball, { radius = 8 })
local anchor = display.newRect(60, 100, 10, 10)
physics.addBody(anchor, "static")
local swing = display.newRect(80, 100, 10, 10)
physics.addBody(swing)
local joint = physics.newJoint("pivot", anchor, swing, 60, 100)
abuse("joint", joint, index, newindex, function(j) return j:getAnchorA() end, function(j) j:removeSelf() end)

local contactAbused = false
ball:addEventListener("collision", function(event)
	if event.phase == "began" and not contactAbused then
		contactAbused = true
		abuse("contact", event.contact, index, newindex)
		check(event.contact ~= nil, "the event still has its contact")
	end
end)
local particles = physics.newParticleSystem({ filename = "sheet.png", radius = 3 })
abuse("particle system", particles._proxy, function() return particles.particleCount end,
	function() particles:createParticle({ x = 10, y = 10 }) end)

-- Sound, input devices, notifications, the network.
local wav = io.open(system.pathForFile("s.wav", system.TemporaryDirectory), "wb")
wav:write("RIFF", string.char(40, 0, 0, 0), "WAVEfmt ", string.char(16, 0, 0, 0, 1, 0, 1, 0, 0x22, 0x56, 0, 0, 0x44, 0xac, 0, 0, 2, 0, 16, 0),
	"data", string.char(4, 0, 0, 0, 0, 0, 0, 0))
wav:close()
local sound = media.newEventSound("s.wav", system.TemporaryDirectory)
abuse("event sound", sound, function(s) media.playEventSound(s) end)
local recorder = media.newRecording()
abuse("recorder", recorder, function(r) return r:isRecording() end, function(r) r:startRecording() end)
local notification = system.scheduleNotification(60, { alert = "x" })
abuse("notification", notification, function(n) system.cancelNotification(n) end)
local request = network.request("http://127.0.0.1/", "GET", function() end)
network.cancel(request)
abuse("network request", request, function(r) return network.cancel(r) end, function(r) return r == request end)
local db = sqlite3.open_memory()
abuse("sqlite3", db, function(d) return d:exec("select 1") end)

-- Finalizers given the userdata of another kind leave it alone.
local otherShape = display.newRect(10, 10, 4, 4)
local otherCanvas = graphics.newTexture({ type = "canvas", width = 2, height = 2 })
local otherRecorder = media.newRecording()
local victims = { otherShape.fill, otherShape._proxy, otherCanvas, otherRecorder }
for _, owner in ipairs({ fill, rect._proxy, joint, canvas, recorder, sheet, mask, font, request, db, notification }) do
	for _, victim in ipairs(victims) do
		if getmetatable(owner) ~= getmetatable(victim) then
			pcall(getmetatable(owner).__gc, victim)
		end
	end
end
check(type(otherShape.fill.r) == "number" and otherShape.x == 10, "another kind's shape and fill live on")
check(otherCanvas.width == 2, "another kind's texture lives on")
check(otherRecorder:isRecording() == false, "another kind's recorder lives on")

collectgarbage("collect")
local frames = 0
Runtime:addEventListener("enterFrame", function()
	frames = frames + 1
	if frames == 4 then
		local device = system.getInputDevices()[1]
		check(device ~= nil, "the feed's controller is listed")
		abuse("input device", device, function(d) return d.descriptor end, function(d) d:vibrate() end)
		local fresh = system.getInputDevices()[1]
		check(fresh ~= device and fresh.descriptor == "Gamepad 1", "a fresh userdata for the device")
	elseif frames == 20 then
		check(contactAbused, "the contact was abused")
		collectgarbage("collect")
		check.done()
	end
end)
