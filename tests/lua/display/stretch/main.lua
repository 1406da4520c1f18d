-- With a content size and no known scale name the mode is zoomStretch: each
-- axis scales on its own and the content fills the screen.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

check(display.contentScaleX == 0.5 and math.abs(display.contentScaleY - 0.6) < 1e-6, "each axis scales on its own")
check(display.screenOriginX == 0 and display.screenOriginY == 0, "no border")
check(display.actualContentWidth == 320 and display.actualContentHeight == 480, "the content fills the screen")

check.done()
