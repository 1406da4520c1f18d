return require("scenekit")("s2", 0, 0, 1)
