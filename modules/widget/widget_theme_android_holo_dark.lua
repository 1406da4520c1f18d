-- The dark Holo theme.
local theme = {}
package.loaded.widget_theme_android_holo_dark = theme
require("widget")._deriveHoloTheme(theme, "widget_theme_android_holo_dark")
theme.tableView.colours.rowColor = nil

return theme
