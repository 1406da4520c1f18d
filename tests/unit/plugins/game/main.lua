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

print(passed .. " passed, " .. failed .. " failed")
if failed > 0 then
	os.exit(1)
end
