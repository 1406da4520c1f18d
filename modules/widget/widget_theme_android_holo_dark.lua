-- A Holo theme: the older themes' keys plus the Holo ones (the switch's
-- sides swap, the picker wheel's separator is spelled with an a).
local theme = {}
package.loaded.widget_theme_android_holo_dark = theme
require("widget")._deriveTheme(theme, "widget_theme_android_holo_dark")

theme.switch.backgroundInterFrame = nil
theme.switch.backgroundOnFrame = nil
theme.switch.offDirection = "left"
local picker = theme.pickerWheel
picker.mask = picker.maskFile
picker.maskFile = nil
for _, key in ipairs({ "topFade", "bottomFade", "middleSpanTop", "middleSpanBottom" }) do
	picker[key .. "Frame"] = nil
	picker[key .. "FrameWidth"] = nil
	picker[key .. "FrameHeight"] = nil
end
picker.middleSpanOffset = nil
picker.separatorFrame, picker.seperatorFrame = picker.seperatorFrame, nil
picker.isHolo = true
picker.columnColor = { 0.2, 0.2, 0.2, 1 }
picker.fontColor = { 0.4, 0.4, 0.4, 1 }
picker.fontColorSelected = { 0.2, 0.71, 0.9, 1 }
theme.segmentedControl.isHolo = true
theme.progressView.fillXOffset = nil
theme.progressView.fillYOffset = nil
theme.tabBar.isHolo = true
theme.tabBar.defaultLabelColor = { 0.6, 0.6, 0.6, 1 }
theme.tabBar.defaultLabelFont = native.systemFont
theme.tabBar.defaultLabelSize = 12
theme.tabBar.labelSize = 12
theme.tabBar.labelYOffset = 0
local colours = theme.tableView.colours
colours.pickerRowColor, colours.whiteColor = nil, nil
colours.catColor, colours.lineColor, colours.rowColorDefault, colours.rowColorOver = nil, nil, nil, nil
theme.tableView.colours.rowColor = nil

return theme
