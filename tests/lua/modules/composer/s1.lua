return require("scenekit")("s1", 1, 0, 0)
