-- Letterbox content of 320x480 on a 640x1136 screen: half a content unit per
-- pixel, 44 units of border above and below.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

check(display.contentScaleX == 0.5 and display.contentScaleY == 0.5, "content scale")
check(display.screenOriginX == 0 and display.screenOriginY == -44, "screen origin")
check(display.actualContentWidth == 320 and display.actualContentHeight == 568, "actual content size")
check(display.contentWidth == 320 and display.contentHeight == 480, "content size")
check(display.viewableContentWidth == 320 and display.viewableContentHeight == 480, "viewable content size")
check(display.pixelWidth == 640 and display.pixelHeight == 1136, "pixel size")
check(display.contentCenterX == 160 and display.contentCenterY == 240, "content centre")
check(display.safeScreenOriginY == -44 and display.safeActualContentHeight == 568, "no safe-area insets")
check(display.imageSuffix == "@2x", "the largest suffix scale not above 2 pixels per unit")
check(_createImageSuffixTable == nil, "the suffix helper is gone")
local top, left, bottom, right = display.getSafeAreaInsets()
check(top == 0 and left == 0 and bottom == 0 and right == 0, "getSafeAreaInsets")

check.done()
