-- Without the parser, load, loadfile and dofile answer nothing; loadstring stays.
local passed, failed = 0, 0
local function check(ok, what)
	if ok then passed = passed + 1 else failed = failed + 1; print("FAIL: " .. what) end
end

check(select('#', load("return 1")) == 0, "load returns no values")
check(load("return 1") == nil, "load yields nil")
check(select('#', loadfile("main.lua")) == 0, "loadfile returns no values")
check(select('#', dofile("main.lua")) == 0, "dofile returns no values")
check(loadstring("return 1")() == 1, "loadstring still compiles")
check(type(require) == "function", "require stays")

print(passed .. " passed, " .. failed .. " failed")
if failed > 0 then os.exit(1) end
