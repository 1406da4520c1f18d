-- Every library function, object method and property under hostile input:
-- each call must return or raise a Lua error, never bring the runtime down.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
-- Whatever a call made is removed again, so the frames do not draw thousands
-- of leftovers.
local function discard(ok, made, ...)
	if ok and type(made) == "table" and made ~= display.getCurrentStage() then
		pcall(function() made:removeSelf() end)
	elseif ok and type(made) == "userdata" then
		pcall(function() made:releaseSelf() end)
	end
	return ok
end
local function try(f, ...)
	check.ok(true)
	return discard(pcall(f, ...))
end

-- Values of every kind that a careless game might pass.
local nan, inf = 0 / 0, 1 / 0
local sheetOptions = { width = 16, height = 16, numFrames = 4 }
local sheet = graphics.newImageSheet("sheet.png", sheetOptions)
local texture = graphics.newTexture({ type = "canvas", width = 8, height = 8 })
local imageTexture = graphics.newTexture({ type = "image", filename = "sheet.png" })
local paintSource = display.newRect(0, 0, 4, 4)
paintSource.strokeWidth = 1
local values = {
	nil, 0, -1, 0.5, nan, inf, -inf, 1e308, -1e308, 2 ^ 31, -2 ^ 31 - 1, 2 ^ 53, 1e9,
	"", "abc", "10", "sheet.png", "../x", true, false, {}, { 1, 2, 3 }, { -1, nan, inf },
	function() end, coroutine.create(function() end),
	paintSource.fill, paintSource.stroke, paintSource.path, paintSource,
	display.newGroup(), display.getCurrentStage(), texture, imageTexture, sheet,
}
local numValues = 36

-- Argument lists built from each value: alone, after valid leading numbers,
-- repeated, after a group (the optional parent slot).
-- Methods get the short lists; library functions get them all.
local argLists = { {} }
local methodLists = { {} }
local parent = display.newGroup()
for i = 1, numValues do
	local v = values[i]
	argLists[#argLists + 1] = { n = 1, v }
	argLists[#argLists + 1] = { n = 2, 10, v }
	argLists[#argLists + 1] = { n = 3, 10, 10, v }
	argLists[#argLists + 1] = { n = 4, 10, 10, 10, v }
	argLists[#argLists + 1] = { n = 5, 10, 10, 10, 10, v }
	argLists[#argLists + 1] = { n = 6, v, v, v, v, v, v }
	argLists[#argLists + 1] = { n = 2, parent, v }
	argLists[#argLists + 1] = { n = 4, parent, 10, 10, v }
	methodLists[#methodLists + 1] = { n = 1, v }
	methodLists[#methodLists + 1] = { n = 2, 1, v }
	methodLists[#methodLists + 1] = { n = 4, v, v, v, v }
end

-- Option tables whose fields are all one hostile value.
local optionKeys = {
	"type", "width", "height", "numFrames", "frames", "x", "y", "text", "font", "fontSize",
	"align", "filename", "baseDir", "vertices", "uvs", "indices", "mode", "zeroBasedIndices",
	"sheetContentWidth", "sheetContentHeight", "start", "count", "name", "time", "loopCount",
	"loopDirection", "maxParticles", "textureFileName", "color1", "color2", "direction",
	"paint1", "paint2", "effect", "sequence", "parent", "pixelWidth", "pixelHeight",
}
for i = 1, numValues do
	local v = values[i]
	local t = {}
	for _, key in ipairs(optionKeys) do t[key] = v end
	argLists[#argLists + 1] = { n = 1, t }
	methodLists[#methodLists + 1] = { n = 1, t }
	argLists[#argLists + 1] = { n = 2, "sheet.png", t }
	argLists[#argLists + 1] = { n = 3, 10, 10, t }
	for _, kind in ipairs({ "canvas", "maskCanvas", "image", "gradient", "composite", "camera",
			"fill", "strip", "triangles", "indexed", "fan" }) do
		local typed = {}
		for k, x in pairs(t) do typed[k] = x end
		typed.type, typed.mode = kind, kind
		argLists[#argLists + 1] = { n = 1, typed }
		argLists[#argLists + 1] = { n = 3, 10, 10, typed }
	end
	argLists[#argLists + 1] = { n = 1, { n = 1, v } }
	argLists[#argLists + 1] = { n = 2, 10, { frames = { v, v } } }
	argLists[#argLists + 1] = { n = 1, { frames = { { x = v, y = v, width = v, height = v } } } }
end

local function callAll(f, self, lists)
	for _, args in ipairs(lists or argLists) do
		local n = args.n or 0
		if self ~= nil then
			try(f, self, unpack(args, 1, n))
		end
		try(f, unpack(args, 1, n))
	end
end

-- Library functions that would leave the scene or write files are called
-- with a few argument lists only.
local sparing = { capture = true, captureBounds = true, captureScreen = true, save = true,
	colorSample = true, setDrawMode = true, setStatusBar = true }
for _, lib in ipairs({ display, graphics }) do
	local names = {}
	for name, f in pairs(lib) do
		if type(f) == "function" then names[#names + 1] = name end
	end
	table.sort(names)
	for _, name in ipairs(names) do
		if sparing[name] then
			for i = 1, #argLists, 7 do
				local args = argLists[i]
				try(lib[name], unpack(args, 1, args.n or 0))
			end
		else
			callAll(lib[name])
		end
	end
end
for _, key in ipairs({ "fillColor", "strokeColor", "lineColor", "background", "anchorX",
		"anchorY", "isAnchorClamped", "textureWrapX", "magTextureFilter", "isByteColorRange",
		"isImageSheetSampledInsideFrame", "nonsense" }) do
	for i = 1, numValues do
		try(display.setDefault, key, values[i])
		try(display.setDefault, key, 1, values[i], values[i], values[i])
	end
	try(display.getDefault, key)
end
display.setDefault("fillColor", 1, 1, 1)
display.setDefault("strokeColor", 1, 1, 1)
display.setDefault("lineColor", 1, 1, 1)
display.setDefault("background", 0, 0, 0)
display.setDefault("anchorX", 0.5)
display.setDefault("anchorY", 0.5)

-- Every kind of object, made fresh for each name so a destructive method
-- (removeSelf, setMask) cannot hide the rest.
local makers = {
	rect = function() return display.newRect(10, 10, 20, 20) end,
	circle = function() return display.newCircle(10, 10, 5) end,
	roundedRect = function() return display.newRoundedRect(10, 10, 20, 20, 4) end,
	polygon = function() return display.newPolygon(10, 10, { 0, 0, 10, 0, 5, 10 }) end,
	mesh = function() return display.newMesh({ x = 10, y = 10, mode = "triangles", vertices = { 0, 0, 10, 0, 5, 10 } }) end,
	line = function() return display.newLine(0, 0, 10, 10, 20, 0) end,
	container = function() return display.newContainer(20, 20) end,
	group = function() local g = display.newGroup(); display.newRect(g, 0, 0, 4, 4); return g end,
	text = function() return display.newText("abc", 10, 10, native.systemFont, 12) end,
	embossedText = function() return display.newEmbossedText("abc", 10, 10, native.systemFont, 12) end,
	image = function() return display.newImage("sheet.png") end,
	imageRect = function() return display.newImageRect("sheet.png", 16, 16) end,
	sheetImage = function() return display.newImage(sheet, 1) end,
	sprite = function() return display.newSprite(sheet, { name = "all", start = 1, count = 4, time = 100 }) end,
	snapshot = function() return display.newSnapshot(20, 20) end,
	emitter = function() return display.newEmitter({ maxParticles = 4, textureFileName = "sheet.png", particleLifespan = 1 }) end,
}
local names = {
	"x", "y", "width", "height", "alpha", "rotation", "xScale", "yScale", "anchorX", "anchorY",
	"anchorChildren", "isVisible", "isHitTestable", "isHitTestMasked", "blendMode", "fill",
	"stroke", "strokeWidth", "innerStrokeWidth", "path", "parent", "numChildren", "text",
	"size", "font", "contentBounds", "contentWidth", "contentHeight", "maskX", "maskY",
	"maskScaleX", "maskScaleY", "maskRotation", "frame", "numFrames", "sequence", "timeScale",
	"isPlaying", "canvas", "canvasMode", "clearColor", "group", "textureFilter", "textureWrapX",
	"textureWrapY", "state", "radius", "baselineOffset", "effect", "anchorSegments", "align",
	"fillVertexCount", "strokeVertexCount", "maxParticles", "duration", "angle", "speed",
	"gravityx", "startParticleSize", "particleLifespan", "emitterType", "stageBounds",
	"translate", "scale", "rotate", "removeSelf", "toFront", "toBack", "insert", "remove",
	"setFillColor", "setStrokeColor", "setTextColor", "setEmbossColor", "setText", "setSize",
	"setReferencePoint", "setMask", "setFocus", "localToContent", "contentToLocal",
	"getParent", "setFillVertexColor", "setStrokeVertexColor", "append", "setColor",
	"setFrame", "setSequence", "play", "pause", "invalidate", "start", "stop",
	"getVertex", "setVertex", "getUV", "setUV", "getVertexOffset", "update",
	"addEventListener", "removeEventListener", "dispatchEvent", "getNativeProperty",
	"setNativeProperty", "setBackground", "releaseSelf", "preload", "", "x.", "_proxy",
}
-- Things whose own members are exercised: paints, paths, textures, sheets.
local memberNames = {
	"r", "g", "b", "a", "type", "filename", "baseDir", "wrapX", "wrapY", "x", "y", "scaleX",
	"scaleY", "rotation", "blendMode", "effect", "color1", "color2", "direction", "frame",
	"width", "height", "radius", "x1", "y1", "x2", "y2", "x3", "y3", "x4", "y4", "vertices",
	"numVertices", "cache", "anchorX", "anchorY", "pixelWidth", "pixelHeight", "preload",
	"releaseSelf", "invalidate", "setBackground", "draw", "getVertex", "setVertex", "getUV",
	"setUV", "getVertexOffset", "update", "textureBounds", "textureVertices",
}

local function abuse(obj, list)
	for _, name in ipairs(list) do
		local ok, member = pcall(function() return obj[name] end)
		check.ok(true)
		if ok and type(member) == "function" then
			callAll(member, obj, methodLists)
		else
			for i = 1, numValues do
				try(function() obj[name] = values[i] end)
				try(function() return obj[name] end)
			end
		end
	end
end

local kinds = {}
for kind in pairs(makers) do kinds[#kinds + 1] = kind end
table.sort(kinds)
local keep = display.newGroup()
for _, kind in ipairs(kinds) do
	local make = makers[kind]
	for _, name in ipairs(names) do
		local obj = make()
		abuse(obj, { name })
		if name ~= "removeSelf" then try(obj.removeSelf, obj) end
	end
	local owned = make()
	for _, part in ipairs({ "fill", "stroke", "path" }) do
		local ok, member = pcall(function() return owned[part] end)
		if ok and type(member) == "userdata" then abuse(member, memberNames) end
	end
	-- A removed object: every name again.
	local gone = make()
	local fill = gone.fill
	gone:removeSelf()
	abuse(gone, names)
	if fill then abuse(fill, memberNames) end
	-- Left in the tree after property abuse so the frames draw it.
	local kept = make()
	keep:insert(kept)
	for _, name in ipairs(names) do
		if type(kept[name]) ~= "function" and name ~= "parent" then
			try(function() kept[name] = nan end)
		end
	end
end

-- Objects whose group was removed and collected.
local doomed = display.newGroup()
local orphans = {}
for _, kind in ipairs(kinds) do
	local obj = makers[kind]()
	orphans[#orphans + 1] = obj
	try(doomed.insert, doomed, obj)
end
doomed:removeSelf()
doomed = nil
collectgarbage("collect")
for _, obj in ipairs(orphans) do abuse(obj, names) end

abuse(texture, memberNames)
abuse(imageTexture, memberNames)
abuse(sheet, memberNames)
try(texture.releaseSelf, texture)
try(texture.releaseSelf, texture)
abuse(texture, memberNames)
callAll(display.newImage)
callAll(display.newImageRect)

local frames = 0
Runtime:addEventListener("enterFrame", function()
	frames = frames + 1
	if frames == 2 then
		check.done()
	end
end)
