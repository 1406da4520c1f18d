-- Games start no processes: io.popen is not supported and os.execute is
-- refused, each with its own message and, from Lua code, its position.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

local marker = system.pathForFile("ran", system.TemporaryDirectory)
os.remove(marker)

local ok, e = pcall(io.popen, "touch " .. marker)
check(not ok and e == "'popen' not supported", "io.popen called directly: " .. tostring(e))
ok, e = pcall(io.popen, "id", "r")
check(not ok and e == "'popen' not supported", "io.popen with a mode: " .. tostring(e))
ok, e = pcall(function() return io.popen("id") end)
check(not ok and e:match("^.-main%.lua:%d+: 'popen' not supported$") ~= nil, "from Lua code, with the position: " .. tostring(e))
check(type(io.popen) == "function", "io.popen is still there")
check(io.open(marker, "r") == nil, "the command did not run")

ok, e = pcall(os.execute, "touch " .. marker)
check(not ok and e == "execute() is not available on this platform", "os.execute keeps its message: " .. tostring(e))
ok, e = pcall(function() return os.execute("id") end)
check(not ok and e:match("^.-main%.lua:%d+: execute%(%) is not available on this platform$") ~= nil, "os.execute from Lua code: " .. tostring(e))
check(io.open(marker, "r") == nil, "the command did not run")

check.done()
