-- A metamethod of the content table raises while the runtime reads it: an
-- error of config.lua like any other, logged, with every setting at its
-- default, and main.lua still runs.
application = {
	showRuntimeErrors = true,
	content = setmetatable({ width = 200, height = 300, fps = 60 }, {
		__index = function(t, key) error("content has no key " .. key) end,
	}),
}
