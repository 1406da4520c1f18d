-- 160 x 240 content on the 320 x 480 screen: one content unit is two pixels.
application = { content = { width = 160, height = 240, scale = "letterbox" } }
