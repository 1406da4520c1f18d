-- What the system and native libraries reach of the platform: requests, the
-- orientations, app properties and the backup flag of files.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
local function count(...) return select("#", ...) end

-- system.request
local file = io.open(system.pathForFile("main.lua"), "rb")
local size = file:seek("end")
file:close()
check(system.request("validateResourceFile", { filename = "main.lua", size = size }) == true, "a resource of the right size validates")
local wrong = {
	{ "validateResourceFile", { filename = "main.lua", size = size + 1 } },
	{ "validateResourceFile", { filename = "main.lua", size = -1 } },
	{ "validateResourceFile", { filename = "missing.lua", size = 0 } },
	{ "validateResourceFile", { filename = 5, size = size } },
	{ "validateResourceFile" },
	{ "unknownAction", {} },
}
for i, case in ipairs(wrong) do
	check(system.request(case[1], case[2]) == false, "request case " .. i .. " answers false")
end
check(system.request() == false, "no action name answers false")
check(system.request(5) == false, "an action that is no string answers false")

-- Orientations as names.
check(system.orientation == "portrait", "the device is upright: " .. tostring(system.orientation))
check(system.launchOrientation == "portrait", "the game launched upright: " .. tostring(system.launchOrientation))
check(system.otherKey == nil, "other keys are nil")

-- App properties keep what the game sets.
native.setProperty("applicationIconBadgeNumber", 3)
check(native.getProperty("applicationIconBadgeNumber") == 3, "the badge number")
native.setProperty("networkActivityIndicatorVisible", true)
check(native.getProperty("networkActivityIndicatorVisible") == true, "a boolean property")
check(native.getProperty("prefersHomeIndicatorAutoHidden") == false, "an unset property reads its default")
native.setProperty("unknown", 1)
check(count(native.getProperty("unknown")) == 0, "an unknown key pushes nothing")
check(not pcall(native.setProperty, "applicationIconBadgeNumber"), "a property needs a value")
check(not pcall(native.getProperty), "a property needs a key")
system.cancelNotification()
check(native.getProperty("applicationIconBadgeNumber") == 0, "cancelling every notification clears the badge")

-- The backup flag of a file.
local path = system.pathForFile("save.txt", system.DocumentsDirectory)
local save = io.open(path, "w")
save:write("progress")
save:close()
check(native.getSync("save.txt", { key = "iCloudBackup" }) == true, "a file never marked is backed up")
local ok, message = native.setSync("save.txt", { iCloudBackup = false })
if message and message:find("^errno 95: ") then
	-- A sandbox on a file system without extended attributes.
	print("note: the sandbox cannot hold the backup flag: " .. message)
else
	check(ok == true and message == nil, "a file can be left out of backups")
	check(native.getSync("save.txt", system.DocumentsDirectory, { key = "iCloudBackup" }) == false, "and reads so")
	check(native.setSync("save.txt", system.DocumentsDirectory, { iCloudBackup = true }) == true, "and taken back")
	check(native.getSync("save.txt", { key = "iCloudBackup" }) == true, "and reads so again")
end
local missing, why = native.setSync("missing.txt", { iCloudBackup = false })
check(missing == false and type(why) == "string" and why:find("^errno 2: ") ~= nil, "a missing file: " .. tostring(why))
check(count(native.setSync("save.txt", { iCloudBackup = "no" })) == 0, "iCloudBackup must be a boolean")
check(count(native.getSync("save.txt", { key = "other" })) == 0, "only the backup key is read")
check(count(native.setSync("save.txt")) == 0, "no options, no results")

check.done()
