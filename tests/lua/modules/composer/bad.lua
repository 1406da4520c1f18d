-- A scene module that forgot to return its scene.
local scene = require("composer").newScene()
