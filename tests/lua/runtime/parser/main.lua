-- Without the parser, load, loadfile and dofile answer nothing; loadstring stays.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

check(select('#', load("return 1")) == 0, "load returns no values")
check(load("return 1") == nil, "load yields nil")
check(select('#', loadfile("main.lua")) == 0, "loadfile returns no values")
check(select('#', dofile("main.lua")) == 0, "dofile returns no values")
check(loadstring("return 1")() == 1, "loadstring still compiles")
check(type(require) == "function", "require stays")

check.done()
