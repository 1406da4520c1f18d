-- The window of bench/masks (bench/peer/love/window.lua).
package.path = love.filesystem.getSource() .. "/../?.lua;" .. package.path
love.conf = require("window")("masks")
