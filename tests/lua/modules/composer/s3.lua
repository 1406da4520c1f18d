return require("scenekit")("s3", 0, 1, 0)
