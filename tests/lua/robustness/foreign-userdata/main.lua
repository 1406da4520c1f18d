-- Every kind of userdata against every other. Each metamethod and method of
-- every kind (the engine's, the network plugin's, sqlite3, io, LuaFileSystem,
-- LuaSocket, LPeg, the VM's own), and every C function of the loaded
-- libraries, is called with a userdata of another kind as self and as the
-- userdata argument: each call returns or raises a Lua error, and the
-- userdata given lives on unharmed. The kinds and their functions are found
-- at run time (the registry's metatables, the metatables of the userdata made
-- here, the tables of the loaded libraries), so a new kind is swept without a
-- change here; `expected` lists the kinds that must be found. The debug
-- library only finds the registry: a game reaches every metatable through
-- getmetatable.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
local physics = require("physics")
local sqlite3 = require("sqlite3")
local lfs = require("lfs")
local socket = require("socket")
local lpeg = require("lpeg")
local store = require("store")
require("plugin.reviewPopUp")

-- The metatables (by registry name) that the sweep must find.
local expected = {
	"Proxy", "ProxyConstant", "Kav.LuaUserdataProxy", "FilePath", "ImageSheet", "native.Font",
	"native.Alert", "media.EventSound", "media.AudioRecorder", "notification", "physics.joint",
	"physics.contact", "InputDevice", "store.transaction", "luaL_RequestCanceller",
	"plugins/network/linux/Kav_LuaLibNetwork", "plugin.reviewPopUp.holder",
	"sqlite3.db", "sqlite3.vm", "sqlite3.bu", "sqlite3.ctx",
	"FILE*", "_LOADLIB", "directory metatable", "lock metatable", "lpeg-pattern",
	"tcp{master}", "tcp{client}", "tcp{server}", "udp{connected}", "udp{unconnected}",
}

-- One userdata of every kind a game can make. `own` marks the one a kind's
-- own functions take as self when another kind is their argument; the
-- others (own = false) only ever meet foreign functions, and are checked at
-- the end.
local made = {}
local function add(label, value, own)
	check(type(value) == "userdata", label .. " was made")
	made[#made + 1] = { label = label, value = value, own = own ~= false }
end

local temp = system.pathForFile("", system.TemporaryDirectory)
local group = display.newGroup()

local rect = display.newRect(group, 40, 40, 20, 20)
rect.strokeWidth = 2
add("display object proxy", rect._proxy)
add("fill", rect.fill)
add("stroke", rect.stroke)
add("path", rect.path)
local victimRect = display.newRect(group, 70, 40, 20, 20)
add("victim fill", victimRect.fill, false)
local mesh = display.newMesh({ parent = group, x = 100, y = 40, mode = "triangles", vertices = { 0, 0, 20, 0, 0, 20 } })
add("mesh path", mesh.path)
local blurred = display.newRect(group, 140, 40, 20, 20)
blurred.fill.effect = "filter.blurGaussian"
add("effect", blurred.fill.effect)
add("effect node", blurred.fill.effect.horizontal)
local bright = display.newRect(group, 170, 40, 20, 20)
bright.fill.effect = "filter.brightness"
add("effect parameters", bright.fill.effect)
local shaded = display.newRect(group, 200, 40, 20, 20)
shaded.fill = { type = "gradient", color1 = { 1, 0, 0 }, color2 = { 0, 0, 1 } }
add("gradient", shaded.fill)
local composed = display.newRect(group, 230, 40, 20, 20)
composed.fill = { type = "composite", paint1 = { type = "image", filename = "sheet.png" },
	paint2 = { type = "image", filename = "sheet.png" } }
composed.fill.effect = "composite.add"
add("composite paint", composed.fill)
add("composite effect", composed.fill.effect)
add("canvas texture", graphics.newTexture({ type = "canvas", width = 8, height = 8 }))
local victimCanvas = graphics.newTexture({ type = "canvas", width = 4, height = 4 })
add("victim canvas texture", victimCanvas, false)
add("image texture", graphics.newTexture({ type = "image", filename = "sheet.png" }))
add("image sheet", graphics.newImageSheet("sheet.png", { width = 16, height = 16, numFrames = 4 }))
add("mask", graphics.newMask("sheet.png"))
add("font", native.newFont(native.systemFont, 12))
add("directory constant", system.DocumentsDirectory)
add("empty proxy", newproxy(false))
add("proxy with a metatable", newproxy(true))

physics.start()
local ground = display.newRect(group, 160, 300, 320, 20)
physics.addBody(ground, "static")
local ball = display.newCircle(group, 160, 284, 8)
physics.addBody(ball, { radius = 8 })
local anchor = display.newRect(group, 60, 100, 10, 10)
physics.addBody(anchor, "static")
local swing = display.newRect(group, 80, 100, 10, 10)
physics.addBody(swing)
add("joint", physics.newJoint("pivot", anchor, swing, 60, 100))
local particles = physics.newParticleSystem({ filename = "sheet.png", radius = 3 })
add("particle system proxy", particles._proxy)
local contact
ball:addEventListener("collision", function(event)
	contact = contact or event.contact
end)

local wav = io.open(system.pathForFile("s.wav", system.TemporaryDirectory), "wb")
wav:write("RIFF", string.char(40, 0, 0, 0), "WAVEfmt ", string.char(16, 0, 0, 0, 1, 0, 1, 0, 0x22, 0x56, 0, 0, 0x44, 0xac, 0, 0, 2, 0, 16, 0),
	"data", string.char(4, 0, 0, 0, 0, 0, 0, 0))
wav:close()
add("event sound", media.newEventSound("s.wav", system.TemporaryDirectory))
add("recorder", media.newRecording())
add("notification", system.scheduleNotification(60, { alert = "x" }))
local request = network.request("http://127.0.0.1:1/", "GET", function() end)
network.cancel(request)
add("network request", request)
-- An alert open headless waits for the feed: cancelled at once, it stays an
-- inert userdata of its kind.
local alert = native.showAlert("Title", "Message", { "OK" })
native.cancelAlert(alert)
add("alert", alert)

local db = sqlite3.open_memory()
db:exec("CREATE TABLE t (v)")
add("sqlite3 database", db)
local victimDb = sqlite3.open_memory()
add("victim sqlite3 database", victimDb, false)
add("sqlite3 statement", db:prepare("SELECT v FROM t"))
add("sqlite3 backup", sqlite3.backup_init(sqlite3.open_memory(), "main", db, "main"))
local context
db:create_function("grab", 0, function(ctx) context = ctx; ctx:result_null() end)
db:exec("SELECT grab()")
add("sqlite3 function context", context)

add("file", io.tmpfile())
add("standard output", io.stdout, false)
local _, dir = lfs.dir(temp)
add("directory", dir)
local _, victimDir = lfs.dir(temp)
add("victim directory", victimDir, false)
add("lock", (lfs.lock_dir(temp)))
add("pattern", lpeg.P("a"))
local victimPattern = lpeg.P("b")
add("victim pattern", victimPattern, false)
-- Sockets never wait: every one has a zero timeout.
local server = assert(socket.bind("127.0.0.1", 0))
server:settimeout(0)
add("tcp server", server)
local port = select(2, server:getsockname())
local client = assert(socket.connect("127.0.0.1", port))
client:settimeout(0)
add("tcp client", client)
local master = socket.tcp()
master:settimeout(0)
add("tcp master", master)
local udp = socket.udp()
udp:settimeout(0)
add("udp", udp)
local victimUdp = socket.udp()
victimUdp:settimeout(0)
add("victim udp", victimUdp, false)
local connected = socket.udp()
connected:setpeername("127.0.0.1", port)
connected:settimeout(0)
add("connected udp", connected)

local transaction
store.init(function(event) transaction = transaction or event.transaction end)
store.loadProducts({ "p" }, function() store.purchase("p") end)

-- Methods that only a key reaches (kinds whose __index is a function).
local probeNames = {
	"releaseSelf", "preload", "draw", "invalidate", "setBackground", "getVertex", "setVertex", "getUV",
	"setUV", "getVertexOffset", "update", "removeSelf", "getAnchorA", "getAnchorB", "getReactionForce",
	"getLocalAnchorA", "getLocalAnchorB", "getLocalAxisA", "getGroundAnchorA", "getGroundAnchorB",
	"setRotationLimits", "getRotationLimits", "setLimits", "getLimits", "setTarget", "getTarget",
	"startRecording", "stopRecording", "getSampleRate", "setSampleRate", "isRecording", "vibrate",
	"getAxes", "createParticle", "destroyParticles", "queryRegion", "rayCast", "applyForce",
}
-- Display object methods given foreign userdata as arguments.
local displayMethods = {
	"translate", "scale", "rotate", "toFront", "toBack", "insert", "remove", "setFillColor",
	"setStrokeColor", "setTextColor", "setEmbossColor", "setSize", "setMask", "setFocus",
	"localToContent", "contentToLocal", "setFillVertexColor", "setStrokeVertexColor", "append",
	"setFrame", "setSequence", "play", "pause", "invalidate", "start", "stop", "addEventListener",
	"removeEventListener", "dispatchEvent", "setReferencePoint", "applyForce", "setLinearVelocity",
}
local displayProperties = { "fill", "stroke", "path", "effect", "font", "text", "mask", "canvas", "group" }
-- Calls that would end the run, wait for a person, for standard input or
-- for ever (socket.select without sockets or a timeout), leave files behind,
-- flood the log, point the metatable all display objects share at _G
-- (package.seeall) or let go of every texture (graphics.releaseTextures
-- given anything but a type).
local skipped = {
	[os.exit] = true, [native.requestExit] = true, [print] = true, [io.read] = true, [os.tmpname] = true,
	[native.showAlert] = true, [native.setActivityIndicator] = true, [native.showWebPopup] = true,
	[media.selectPhoto] = true, [media.selectVideo] = true, [media.capturePhoto] = true,
	[media.captureVideo] = true, [media.show] = true, [media.playVideo] = true,
	[display.captureScreen] = true, [socket.select] = true, [package.seeall] = true,
	[graphics.releaseTextures] = true,
}
-- Functions that free or close their self: called in a last pass, after
-- everything else has met the objects they would free.
local finishing = { __gc = true, close = true, releaseSelf = true, removeSelf = true, free = true,
	finalize = true, shutdown = true, dispose = true }

local registry = debug.getregistry()

local function isC(f)
	return type(f) == "function" and debug.getinfo(f, "S").what == "C"
end

-- Removes what a call made, so the sweep leaves no objects drawn behind;
-- the objects that were there before it (a call may return one: the stage,
-- a parent) stay.
local before = {}
local function discard(ok, result)
	if ok and type(result) == "table" and not before[result] and type(rawget(result, "_proxy")) == "userdata" then
		pcall(result.removeSelf, result)
	end
end
local function remember(object)
	before[object] = true
	for i = 1, object.numChildren or 0 do
		remember(object[i])
	end
end

local calls = 0
local function try(f, args)
	calls = calls + 1
	discard(pcall(f, unpack(args, 1, args.n)))
	if args.parent then
		args.parent:removeSelf()
	end
end

-- Argument lists with U standing for the foreign userdata and PARENT for a
-- fresh group (a call may take it in, or put it in a group of its own).
local U, PARENT = {}, {}
local function fill(template, u)
	local args = { n = template.n }
	for i = 1, template.n do
		if template[i] == PARENT then
			args.parent = display.newGroup()
			args[i] = args.parent
		else
			args[i] = template[i] == U and u or template[i]
		end
	end
	return args
end
local function options(u)
	return { type = "image", sheet = u, frame = 1, filename = u, baseDir = u, font = u, paint1 = u,
		paint2 = u, effect = u, parent = u, listener = u, sequence = u }
end

local function sweep()
	remember(display.getCurrentStage())
	-- Every metatable: the registry's (named by their key) and those of the
	-- userdata made here.
	local kindOf, nameOf, covered = {}, {}, {}
	for key, value in pairs(registry) do
		if type(key) == "string" and type(value) == "table" then
			nameOf[value] = key
			for k in pairs(value) do
				if type(k) == "string" and k:sub(1, 2) == "__" then
					kindOf[value] = key
					break
				end
			end
		end
	end
	for _, m in ipairs(made) do
		local mt = getmetatable(m.value)
		if mt then
			kindOf[mt] = kindOf[mt] or nameOf[mt] or m.label
			covered[mt] = true
		end
	end
	for _, name in ipairs(expected) do
		local mt = registry[name]
		check(type(mt) == "table" and kindOf[mt] == name, "the kind " .. name .. " is found")
	end
	-- Userdata the engine keeps for itself (libraries, loaded modules) meet
	-- every function too, as foreign values only.
	for key, value in pairs(registry) do
		local mt = getmetatable(value)
		if type(value) == "userdata" and mt and not covered[mt] then
			covered[mt] = true
			made[#made + 1] = { label = "registry " .. tostring(key), value = value, own = false }
		end
	end

	-- Every C function a metatable holds, or its __index table, or its
	-- __index function answers for a probe name; with the metatables and
	-- labels it belongs to.
	local entries, entryOf = {}, {}
	local function enter(name, f, mt, label, probed)
		if not isC(f) then
			return
		end
		local entry = entryOf[f]
		if not entry then
			entry = { name = name, f = f, mts = {}, labels = {}, probed = probed,
				finishing = finishing[name:match("[%.:]([%w_]+)$")] }
			entryOf[f] = entry
			entries[#entries + 1] = entry
		end
		entry.mts[mt] = true
		if label then entry.labels[label] = true end
	end
	for mt, kind in pairs(kindOf) do
		for key, f in pairs(mt) do
			if type(key) == "string" then enter(kind .. "." .. key, f, mt) end
		end
		if type(mt.__index) == "table" then
			for key, f in pairs(mt.__index) do
				if type(key) == "string" then enter(kind .. ":" .. key, f, mt) end
			end
		end
	end
	for _, m in ipairs(made) do
		local mt = getmetatable(m.value)
		if mt and type(mt.__index) == "function" then
			for _, name in ipairs(probeNames) do
				local ok, f = pcall(function() return m.value[name] end)
				if ok then enter(m.label .. ":" .. name, f, mt, m.label, true) end
			end
		end
	end
	table.sort(entries, function(a, b) return a.name < b.name end)
	for _, entry in ipairs(entries) do
		for _, m in ipairs(made) do
			if m.own and (entry.labels[m.label] or (not entry.probed and entry.mts[getmetatable(m.value)])) then
				entry.own = m.value
				break
			end
		end
	end

	-- Kinds of one family take each other's methods: the socket classes of
	-- a group (tcp{any}...) share its field in their metatables.
	local function related(a, b)
		if a == b then
			return true
		end
		for key, value in pairs(a) do
			if type(key) == "string" and key:find("^%w+{%w+}$") and type(b) == "table" and rawget(b, key) == value then
				return true
			end
		end
		return false
	end
	-- A foreign userdata is of an unrelated metatable; a probed method also
	-- meets the other kinds that share its metatable (paints, paths and
	-- textures), unless it frees its self.
	local function foreign(entry, m)
		local mt = getmetatable(m.value)
		for own in pairs(entry.mts) do
			if related(own, mt) then
				return entry.probed and not entry.finishing and not entry.labels[m.label]
			end
		end
		return true
	end
	local selfLists = { { n = 1, U }, { n = 2, U, "r" }, { n = 3, U, "x", 1 }, { n = 3, U, 1, 1 } }
	local argLists = { { n = 2, "own", U }, { n = 3, "own", -1, U }, { n = 3, "own", "x", U }, { n = 3, "own", U, U } }
	local function callEntry(entry, m)
		for _, list in ipairs(selfLists) do
			try(entry.f, fill(list, m.value))
		end
		if entry.own ~= nil then
			try(entry.f, { n = 2, m.value, entry.own })
			if not entry.finishing then
				for _, list in ipairs(argLists) do
					local args = fill(list, m.value)
					args[1] = entry.own
					try(entry.f, args)
				end
			end
		end
	end
	for pass = 1, 2 do
		for _, entry in ipairs(entries) do
			if (pass == 2) == (entry.finishing == true) then
				for _, m in ipairs(made) do
					if foreign(entry, m) then callEntry(entry, m) end
				end
			end
		end
	end

	-- The C functions of every loaded library, each foreign userdata in the
	-- places a userdata is taken. Files they may name are made in a
	-- directory of their own.
	local home = lfs.currentdir()
	local scratch = temp .. "/scratch"
	lfs.mkdir(scratch)
	lfs.chdir(scratch)
	local libraryLists = {
		{ n = 1, U }, { n = 2, 0, U }, { n = 2, PARENT, U }, { n = 3, 0, 0, U }, { n = 4, "", 0, 0, U },
		{ n = 4, db, "main", U, "main" },
	}
	local functions, seen = {}, {}
	for name, lib in pairs(package.loaded) do
		if type(lib) == "table" and lib ~= debug and not seen[lib] then
			seen[lib] = true
			for key, f in pairs(lib) do
				if isC(f) and not skipped[f] and not entryOf[f] and not seen[f] then
					seen[f] = true
					functions[#functions + 1] = { name = name .. "." .. tostring(key), f = f }
				end
			end
		end
	end
	table.sort(functions, function(a, b) return a.name < b.name end)
	for _, fn in ipairs(functions) do
		for _, m in ipairs(made) do
			for _, list in ipairs(libraryLists) do
				try(fn.f, fill(list, m.value))
			end
			try(fn.f, { n = 1, options(m.value) })
		end
	end
	lfs.chdir(home)

	-- Display objects of every kind take each foreign userdata as a method
	-- argument and as a property.
	local objects = {
		display.newRect(group, 10, 10, 4, 4), display.newGroup(), display.newText(group, "x", 10, 10, native.systemFont, 8),
		display.newImage(group, "sheet.png"), display.newSnapshot(group, 8, 8), display.newLine(group, 0, 0, 4, 4),
		display.newContainer(group, 8, 8), display.newMesh({ parent = group, vertices = { 0, 0, 4, 0, 0, 4 } }),
		display.newEmitter({ maxParticles = 4, textureFileName = "sheet.png", particleLifespan = 1 }),
		display.newSprite(group, graphics.newImageSheet("sheet.png", { width = 16, height = 16, numFrames = 4 }),
			{ name = "all", start = 1, count = 4, time = 100 }),
		ball,
	}
	for _, object in ipairs(objects) do
		for _, m in ipairs(made) do
			for _, name in ipairs(displayMethods) do
				local method = object[name]
				if type(method) == "function" then
					try(method, { n = 2, object, m.value })
					try(method, { n = 3, object, 1, m.value })
					try(method, { n = 2, object, options(m.value) })
				end
			end
			for _, name in ipairs(displayProperties) do
				try(function(value) object[name] = value end, { n = 1, m.value })
				try(function(value) object[name] = value end, { n = 1, options(m.value) })
			end
		end
	end

	print(string.format("swept %d metatable functions and %d library functions over %d userdata: %d calls",
		#entries, #functions, #made, calls))
end

-- The faults that once crashed, named.
local function regressions()
	local paint = getmetatable(victimRect.fill)
	check(select("#", paint.__index(io.stdout, "r")) == 0, "a paint's __index given a file answers nothing")
	check(select("#", paint.__newindex(io.stdout, "r", 1)) == 0, "a paint's __newindex given a file does nothing")
	local ok, message = pcall(getmetatable(dir).__gc, io.stdout)
	check(not ok and tostring(message):find("directory metatable expected", 1, true), "a directory's __gc refuses a file: " .. tostring(message))
	ok, message = pcall(getmetatable(dir).__index.close, io.stdout)
	check(not ok and tostring(message):find("directory metatable expected", 1, true), "dir:close refuses a file: " .. tostring(message))
	-- A socket group written into another kind's metatable is no socket.
	local getfd = getmetatable(server).__index.getfd
	for _, victim in ipairs({ io.stdout, udp }) do
		local mt = getmetatable(victim)
		mt["tcp{any}"] = true
		ok, message = pcall(getfd, victim)
		mt["tcp{any}"] = nil
		check(not ok and tostring(message):find("tcp{any} expected", 1, true), "a forged socket group is refused: " .. tostring(message))
	end
	-- A grammar rule that is a foreign userdata is named in the error.
	ok, message = pcall(lpeg.P, { "a", a = lpeg.P("x"), b = io.stdout })
	check(not ok and tostring(message):find("rule 'b' is not a pattern", 1, true), "a userdata rule: " .. tostring(message))
	ok, message = pcall(lpeg.P, { io.stdout })
	check(not ok and tostring(message):find("initial rule '1' is not a pattern", 1, true), "a userdata initial rule: " .. tostring(message))
end

-- The victims, after the sweep, still work.
local function victimsLive()
	check(io.type(io.stdout) == "file" and io.stdout:write("") == true, "the standard output lives on")
	check(type(victimRect.fill.r) == "number", "a fill lives on")
	check(victimCanvas.width == 4, "a canvas texture lives on")
	check(victimDb:exec("CREATE TABLE v (x)") == sqlite3.OK, "a database lives on")
	check(lpeg.match(victimPattern, "b") == 2, "a pattern still matches")
	check(type(victimDir:next()) == "string", "a directory still lists")
	check(victimUdp:setsockname("127.0.0.1", 0) == 1, "a socket still binds")
end

local frames = 0
local function onFrame()
	frames = frames + 1
	local device = system.getInputDevices()[1]
	local ready = contact and transaction and device
	if not ready and frames < 500 then
		return
	end
	Runtime:removeEventListener("enterFrame", onFrame)
	check(contact ~= nil, "a collision brought its contact")
	check(transaction ~= nil, "the purchase brought its transaction")
	check(device ~= nil, "the feed's controller is listed")
	if contact then add("contact", contact) end
	if transaction then add("transaction", transaction) end
	if device then add("input device", device) end
	regressions()
	sweep()
	collectgarbage("collect")
	victimsLive()
	check.done({ exit = true })
end
Runtime:addEventListener("enterFrame", onFrame)
