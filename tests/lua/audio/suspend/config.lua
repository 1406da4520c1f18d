application = { content = { width = 320, height = 480, audioPlayFrequency = 22050 } }
