-- Run from resource.orvane-archive: this chunk is main.lu, the module below is util.math.lu.
local m = require "util.math"
local ok, err = pcall(require, "nothere")
local missing = not ok and string.find(err, "resource (nothere.lu) does not exist in archive", 1, true) ~= nil
print("archive game: " .. m.add(2, 3) .. " " .. tostring(missing))
