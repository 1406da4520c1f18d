-- The system library's paths, information, preferences, event sources and
-- proxy hooks as a game sees them.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
local function count(...) return select('#', ...) end

-- Paths
local directories = { "ResourceDirectory", "DocumentsDirectory", "TemporaryDirectory", "CachesDirectory",
	"SystemCachesDirectory", "PluginsDirectory", "VirtualTexturesDirectory", "ApplicationSupportDirectory" }
local seen = {}
for _, name in ipairs(directories) do
	local d = system[name]
	check(type(d) == "userdata" and not seen[d], name .. " is a distinct constant")
	seen[d or name] = true
end
local documents = system.DocumentsDirectory
check(type(system.pathForFile(string.rep("a", 127), documents)) == "string", "a 127-byte name resolves")
check(count(system.pathForFile(string.rep("a", 128), documents)) == 0, "a 128-byte name gives no value")
local plain = system.pathForFile("main.lua")
check(type(plain) == "string" and plain:sub(-9) == "/main.lua", "a resource path ends with the name")
check(system.pathForFile("main.lua", 5) == plain, "a bad base directory means the resource directory")
check(system.pathForFile("main.lua", nil) == plain, "a nil base directory means the resource directory")
check(system.pathForFile("x.txt") == nil, "a missing resource has no path")
local inDocuments = system.pathForFile("x.txt", documents)
check(type(inDocuments) == "string" and inDocuments:sub(-6) == "/x.txt", "a documents path needs no file")
check(type(system.pathForFile(nil, system.DocumentsDirectory)) == "string", "a directory resolves by itself")
check(type(system.pathForFile("main.lua", system.ResourceDirectory, true)) == "string", "an existing file is found")
check(system.pathForFile("missing.lua", system.ResourceDirectory, true) == nil, "a missing file is nil")
check(system.pathForTable({ filename = "x.txt", baseDir = documents }) == inDocuments, "pathForTable")
check(count(system.pathForTable({ filename = "x.txt" })) == 0, "pathForTable needs a base directory")
check(count(system.pathForTable(5)) == 0, "pathForTable needs a table")

-- Information
check(system.getInfo("platform") == "linux", "platform")
check(system.getInfo("platformName") == "Linux", "platformName")
check(system.getInfo("environment") == "device", "environment")
check(system.getInfo("version") == "3.0.0" and system.getInfo("build") == "2022.3674", "version and build")
check(system.getInfo("graphicsPipelineVersion") == "2.0", "graphicsPipelineVersion")
check(system.getInfo("supportsScreenCapture") == false, "supportsScreenCapture")
local units = system.getInfo("maxVertexTextureUnits")
check(units == 0 or units == 2, "maxVertexTextureUnits is 0 or 2")
check(type(system.getInfo("maxTextureSize")) == "number", "maxTextureSize")
check(system.getInfo("targetAppStore") == "none", "targetAppStore")
check(count(system.getInfo(5)) == 0, "a key that is not a string gives no value")
check(type(system.getTimer()) == "number", "getTimer")

-- Preferences
check(system.getPreference(nil, "x") == nil, "missing category")
check(system.getPreference("", "x") == nil, "empty category")
check(system.getPreference("app", "") == nil, "empty key")
check(system.getPreference("app", "never-stored") == nil, "a missing preference is nil")
check(system.getPreference("ui", "language", "bogus") == nil, "unknown type name")
check(system.getPreference("ui", "language", 5) == nil, "a type name that is not a string")
local country = system.getPreference("locale", "country")
check(country == nil or type(country) == "string", "locale country")

-- Event sources
check(system.hasEventSource("bogus") == false, "unknown event source")
check(type(system.hasEventSource("accelerometer")) == "boolean", "known event source")
check(count(system.beginListener("accelerometer")) == 0 and count(system.endListener("accelerometer")) == 0,
	"begin and end listeners answer nothing")

-- Proxy hooks
check(system.__proxyregister(true, {}) == false, "a boolean name is refused")
check(system.__proxyregister("Thing", 5) == false, "a class must be a table")
check(system.__proxyregister("Thing", {}) == true, "a name and a class table register")

-- The property hooks answer only a table whose _proxy is a display object's.
local object = display.newRect(0, 0, 10, 10)
system.__proxynewindex(object, "x", 12)
check(system.__proxyindex(object, "x") == 12 and object.x == 12, "the hooks reach a display object")
local fake = setmetatable({ _proxy = io.stdout }, getmetatable(object))
check(fake.x == nil, "a foreign userdata in _proxy is no object")
fake.x = 3
check(rawget(fake, "x") == nil and fake._proxy == io.stdout, "nor is it written through")
local stolen = setmetatable({ _proxy = rawget(object, "_proxy") }, getmetatable(object))
check(stolen.x == 12, "another table with the object's proxy reads it")
check(not pcall(system.__proxyindex, 5, "x"), "a number is no proxy table")
object:removeSelf()

check.done()
