-- The scene of background_audio, without its Info.json: the sound waits
-- while the window is iconified.
package.path = system.pathForFile("main.lua"):gsub("background_audio_off/main.lua$", "background_audio/?.lua;") .. package.path
require("main")
