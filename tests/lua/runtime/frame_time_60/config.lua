application = {
	content = { fps = 60.7 },
}
