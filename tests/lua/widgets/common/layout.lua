-- What a scene looks like, to compare one run in graphics compatibility mode
-- 1 with the same scene run in the default mode: every display object's
-- content bounds and visibility in stage order, and the colours on a grid of
-- the screen. The default-mode run records it into its Documents folder; the
-- mode-1 run, sharing that sandbox, compares with it.
local layout = {}

local function finite(value)
	return value == value and value > -1e9 and value < 1e9
end

-- A Lua file compiled (the runtime loads no source through loadfile), or nil.
function layout.load(path)
	local file = path and io.open(path, "r")
	if not file then return nil end
	local source = file:read("*a")
	file:close()
	return loadstring(source, "@" .. path)
end

function layout.capture(gridStep)
	local objects = {}
	local function walk(group)
		for i = 1, group.numChildren do
			local object = group[i]
			local b = object.contentBounds
			local entry = { object.isVisible and 1 or 0 }
			if finite(b.xMin) and finite(b.xMax) and finite(b.yMin) and finite(b.yMax) and b.xMax >= b.xMin then
				entry[2], entry[3], entry[4], entry[5] = b.xMin, b.yMin, b.xMax, b.yMax
			end
			objects[#objects + 1] = entry
			if object.numChildren then walk(object) end
		end
	end
	walk(display.getCurrentStage())
	local colours = {}
	if gridStep then
		for y = gridStep * 0.5, display.contentHeight, gridStep do
			for x = gridStep * 0.5, display.contentWidth, gridStep do
				local got
				display.colorSample(x, y, function(event) got = event end)
				colours[#colours + 1] = got and { got.r, got.g, got.b } or { -1, -1, -1 }
			end
		end
	end
	return { objects = objects, colours = colours }
end

local function serializeList(list)
	local rows = {}
	for i, entry in ipairs(list) do
		local values = {}
		for j, value in ipairs(entry) do values[j] = string.format("%.3f", value) end
		rows[i] = "{" .. table.concat(values, ",") .. "}"
	end
	return "{" .. table.concat(rows, ",\n") .. "}"
end

local function serialize(captures)
	local parts = {}
	for frame, capture in pairs(captures) do
		parts[#parts + 1] = string.format("[%d] = { objects = %s,\ncolours = %s }", frame,
			serializeList(capture.objects), serializeList(capture.colours))
	end
	return "return {\n" .. table.concat(parts, ",\n") .. "\n}\n"
end

-- Differences between two captures, as text lines (at most a few).
local function differences(expected, got, boundsTolerance, colourTolerance)
	local lines = {}
	local function differ(what)
		if #lines < 8 then lines[#lines + 1] = what end
	end
	if #expected.objects ~= #got.objects then
		differ("object count " .. #got.objects .. ", default mode " .. #expected.objects)
	end
	for i = 1, math.min(#expected.objects, #got.objects) do
		local a, b = expected.objects[i], got.objects[i]
		local same = a[1] == b[1] and (a[2] == nil) == (b[2] == nil)
		for k = 2, 5 do
			if a[k] and b[k] and math.abs(a[k] - b[k]) > boundsTolerance then same = false end
		end
		if not same then
			differ(string.format("object %d: {%s}, default mode {%s}", i, table.concat(b, ","), table.concat(a, ",")))
		end
	end
	for i = 1, math.min(#expected.colours, #got.colours) do
		local a, b = expected.colours[i], got.colours[i]
		for k = 1, 3 do
			if math.abs(a[k] - b[k]) > colourTolerance then
				differ(string.format("colour sample %d: {%s}, default mode {%s}", i, table.concat(b, ","), table.concat(a, ",")))
				break
			end
		end
	end
	return lines
end

-- Records (in the default mode) or compares (in mode 1) the captures taken at
-- the given frames; `check` counts the comparison.
function layout.run(options)
	local path = system.pathForFile(options.file, system.DocumentsDirectory)
	local isRecording = display.getDefault("graphicsCompatibility") ~= 1
	local captures = {}
	local expected
	if not isRecording then
		local chunk = layout.load(path)
		expected = chunk and chunk()
		options.check(expected ~= nil, "the default mode's layout was recorded in " .. tostring(path))
	end
	local wanted = {}
	for _, frame in ipairs(options.frames) do wanted[frame] = true end
	Runtime:addEventListener("enterFrame", function(event)
		if not wanted[event.frame] then return end
		local capture = layout.capture(options.gridStep)
		captures[event.frame] = capture
		if expected then
			options.check(expected[event.frame] ~= nil, "the default mode's layout has frame " .. event.frame)
		end
		if expected and expected[event.frame] then
			local lines = differences(expected[event.frame], capture, options.boundsTolerance or 0.01, 3 / 255)
			options.check(#lines == 0, "frame " .. event.frame .. " looks as in the default mode:\n  "
				.. table.concat(lines, "\n  "))
		end
	end)
	Runtime:addEventListener("system", function(event)
		if event.type ~= "applicationExit" or not isRecording then return end
		local file = path and io.open(path, "w")
		options.check(file ~= nil, "layout file written")
		if file then
			file:write(serialize(captures))
			file:close()
		end
	end)
end

return layout
