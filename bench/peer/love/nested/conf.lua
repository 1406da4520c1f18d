-- The window of bench/nested (bench/peer/love/window.lua).
package.path = love.filesystem.getSource() .. "/../?.lua;" .. package.path
love.conf = require("window")("nested")
