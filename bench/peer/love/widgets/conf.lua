-- The window of bench/widgets (bench/peer/love/window.lua).
package.path = love.filesystem.getSource() .. "/../?.lua;" .. package.path
love.conf = require("window")("widgets")
