return require("scene")(0, 0, 1)
