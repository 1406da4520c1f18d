-- What the Linux platform tells a game about itself and its sandbox.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "
local function info(key, expected)
	local value = system.getInfo(key)
	check(value == expected, key .. " is " .. tostring(value) .. ", expected " .. tostring(expected))
end

info("platform", "linux")
info("platformName", "Linux")
info("environment", "device")
info("bundleID", "org.example.systeminfo")
info("appName", "System Info")
info("appVersionString", "1.2.3")
info("darkMode", false)

local documents = system.pathForFile("save.txt", system.DocumentsDirectory)
check(type(documents) == "string" and documents:match("/Documents/save%.txt$") ~= nil, "documents path " .. tostring(documents))
check(system.pathForFile("main.lua") ~= nil, "main.lua found in the resource directory")
check(system.pathForFile("absent.png") == nil, "a missing resource has no path")
check(system.hasEventSource("key") == true, "keys are an event source")
check(system.hasEventSource("accelerometer") == false, "no accelerometer")

check.done()
