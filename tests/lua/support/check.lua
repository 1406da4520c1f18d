-- The check helper every scene requires. It counts checks, prints a line for
-- each failure and ends with the "N passed, N failed" line RunScene.cmake
-- reads. A scene finds it by putting this folder on package.path (see
-- tests/lua/CMakeLists.txt):
--
--   local check = require("check")
--   check(x == 1, "x is 1")          -- the same as check.ok
--   check.eq(x, 1, "x")
--   check.near(x, 0.5, 1e-6, "x")
--   local pixel = check.sample(10, 10)
--   check.done()
local check = { passed = 0, failed = 0, label = "FAIL: " }

-- Counts one check; a failed one prints `label` and what it checked. A scene
-- whose failures read "FAILED: ..." sets check.label.
function check.ok(condition, what)
	if condition then
		check.passed = check.passed + 1
	else
		check.failed = check.failed + 1
		print(check.label .. what)
	end
end

function check.eq(got, expected, what)
	check.ok(got == expected, what .. " (expected " .. tostring(expected) .. ", got " .. tostring(got) .. ")")
end

-- Passes when got is a number within tolerance of expected (inclusive).
function check.near(got, expected, tolerance, what)
	local close = type(got) == "number" and math.abs(got - expected) <= tolerance
	check.ok(close, what .. " (expected " .. tostring(expected) .. ", got " .. tostring(got) .. ")")
end

-- The colour at content point (x, y) as display.colorSample reports it (an
-- event with r, g, b, a), nil when no answer came.
function check.sample(x, y)
	local got
	display.colorSample(x, y, function(event) got = event end)
	return got
end

-- Prints the closing line. A failure ends the game with status 1 at once;
-- with { exit = true } a scene that passed ends at once too (status 0),
-- instead of running out its frames.
function check.done(options)
	print(check.passed .. " passed, " .. check.failed .. " failed")
	if check.failed > 0 then
		os.exit(1)
	end
	if options and options.exit then
		os.exit(0)
	end
end

return setmetatable(check, { __call = function(_, condition, what) check.ok(condition, what) end })
