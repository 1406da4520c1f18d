application = { content = { width = 160, height = 240, scale = "letterbox" } }
