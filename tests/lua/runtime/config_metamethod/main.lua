package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

check.eq(display.contentWidth, 320, "the default content width")
check.eq(display.contentHeight, 480, "the default content height")
check.eq(display.fps, 30, "the default frame rate")
check.eq(application, nil, "application is cleared")
check.done()
