-- The host finds the plugin in the game's orvane-plugins folder, loads it
-- with require, and the plugin reaches the engine through its exports.
local passed, failed = 0, 0
local function check(condition, what)
	if condition then
		passed = passed + 1
	else
		failed = failed + 1
		print("FAILED: " .. what)
	end
end

local ok, plugin = pcall(require, "orvane_testplugin")
check(ok and type(plugin) == "table", "require the plugin: " .. tostring(plugin))
if ok then
	check(plugin.name == "orvane_testplugin", "library name")
	check(plugin.publisherId == "com.example.test", "publisher id")
	check(plugin:instanceOf(require("OrvaneLibrary")), "an OrvaneLibrary instance")
	check(plugin.hasContext(), "functions get their context")

	local received
	Runtime:addEventListener("pluginEvent", function(event) received = event end)
	plugin.fire("ended")
	check(received and received.phase == "ended", "the plugin's event reaches Runtime listeners")
end

-- A plugin on the library framework, under its framework file name.
local okFramework, library = pcall(require, "plugin.test")
check(okFramework and type(library) == "table", "require plugin.test: " .. tostring(library))
if okFramework then
	check(library.name == "plugin.test" and library.publisherId == "com.example.test" and library.version == 3, "metadata")
	check(library.isInitialized() == true, "Initialize ran and functions find their library")
	check(library.answer == 42, "unknown keys reach ValueForKey")
end

print(passed .. " passed, " .. failed .. " failed")
if failed > 0 then
	os.exit(1)
end
