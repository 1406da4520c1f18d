return require("scene")(1, 0, 0)
