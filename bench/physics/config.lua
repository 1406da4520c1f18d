application = {
	content = { width = 480, height = 640, fps = 60 },
}
