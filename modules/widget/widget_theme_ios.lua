-- An older theme: the flat theme's keys without the switch's intermediate and
-- "on" backgrounds, the picker wheel's fades and middle span, and the table
-- view's picker row and white colours.
local theme = {}
package.loaded.widget_theme_ios = theme
require("widget")._deriveTheme(theme, "widget_theme_ios")

theme.switch.backgroundInterFrame = nil
theme.switch.backgroundOnFrame = nil
theme.pickerWheel.mask = theme.pickerWheel.maskFile
theme.pickerWheel.maskFile = nil
for _, key in ipairs({ "topFade", "bottomFade", "middleSpanTop", "middleSpanBottom" }) do
	theme.pickerWheel[key .. "Frame"] = nil
	theme.pickerWheel[key .. "FrameWidth"] = nil
	theme.pickerWheel[key .. "FrameHeight"] = nil
end
theme.pickerWheel.middleSpanOffset = nil
theme.tableView.colours.pickerRowColor = nil
theme.tableView.colours.whiteColor = nil

return theme
