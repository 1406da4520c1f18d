local composer = require("composer")
return composer.newScene()
