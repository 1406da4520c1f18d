-- The light Holo theme.
local theme = {}
package.loaded.widget_theme_android_holo_light = theme
require("widget")._deriveHoloTheme(theme, "widget_theme_android_holo_light")

return theme
