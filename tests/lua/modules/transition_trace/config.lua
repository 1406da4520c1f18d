-- A Lua error anywhere fails the scene instead of leaving it without its summary.
application = {
	content = { exitOnError = true },
}
