-- The flat theme, the default everywhere but Android. Frame names refer to
-- widget_theme_ios7_sheet, painted by make_theme_art.py.
local theme = {}
package.loaded.widget_theme_ios7 = theme

local sheet = "widget_theme_ios7.png"
local data = "widget_theme_ios7_sheet"
local blue = { 0.08, 0.49, 0.98, 1 }

theme.button = {
	sheet = sheet, data = data,
	topLeftFrame = "button_topLeft", topLeftOverFrame = "button_topLeftOver",
	middleLeftFrame = "button_middleLeft", middleLeftOverFrame = "button_middleLeftOver",
	bottomLeftFrame = "button_bottomLeft", bottomLeftOverFrame = "button_bottomLeftOver",
	topMiddleFrame = "button_topMiddle", topMiddleOverFrame = "button_topMiddleOver",
	middleFrame = "button_middle", middleOverFrame = "button_middleOver",
	bottomMiddleFrame = "button_bottomMiddle", bottomMiddleOverFrame = "button_bottomMiddleOver",
	topRightFrame = "button_topRight", topRightOverFrame = "button_topRightOver",
	middleRightFrame = "button_middleRight", middleRightOverFrame = "button_middleRightOver",
	bottomRightFrame = "button_bottomRight", bottomRightOverFrame = "button_bottomRightOver",
	width = 180, height = 50,
	font = native.systemFont, fontSize = 17,
	labelColor = { default = { blue[1], blue[2], blue[3], blue[4] }, over = { blue[1], blue[2], blue[3], blue[4] } },
	emboss = false,
	alphaFade = false,
}

theme.slider = {
	sheet = sheet, data = data,
	leftFrame = "slider_leftFrame", rightFrame = "slider_rightFrame", middleFrame = "silder_middleFrame",
	fillFrame = "slider_fill",
	topFrame = "slider_topFrameVertical", bottomFrame = "slider_bottomFrameVertical",
	middleVerticalFrame = "silder_middleFrameVertical", fillVerticalFrame = "slider_fillVertical",
	frameWidth = 2, frameHeight = 2,
	handleFrame = "slider_handle", handleWidth = 45, handleHeight = 45,
}

theme.pickerWheel = {
	sheet = sheet, data = data,
	backgroundFrame = "picker_bg", backgroundFrameWidth = 1, backgroundFrameHeight = 222,
	overlayFrame = "picker_overlay", overlayFrameWidth = 320, overlayFrameHeight = 222,
	seperatorFrame = "picker_separator", seperatorFrameWidth = 8, seperatorFrameHeight = 1,
	maskFile = "widget_theme_pickerWheel_mask.png",
	topFadeFrame = "picker_topFade", topFadeFrameWidth = 1, topFadeFrameHeight = 40,
	bottomFadeFrame = "picker_bottomFade", bottomFadeFrameWidth = 1, bottomFadeFrameHeight = 40,
	middleSpanTopFrame = "picker_middleSpanTop", middleSpanTopFrameWidth = 1, middleSpanTopFrameHeight = 1,
	middleSpanBottomFrame = "picker_middleSpanBottom", middleSpanBottomFrameWidth = 1, middleSpanBottomFrameHeight = 1,
	middleSpanOffset = 3,
}

theme.scrollBar = {
	sheet = sheet, data = data,
	topFrame = "scrollBar_top", middleFrame = "scrollBar_middle", bottomFrame = "scrollBar_bottom",
	width = 2, height = 2,
}

theme.tabBar = {
	sheet = sheet, data = data,
	backgroundFrame = "tabBar_background", backgroundFrameWidth = 5, backgroundFrameHeight = 49,
	tabSelectedLeftFrame = "tabBar_tabSelectedLeft", tabSelectedRightFrame = "tabBar_tabSelectedRight",
	tabSelectedMiddleFrame = "tabBar_tabSelectedMiddle",
	tabSelectedFrameWidth = 5, tabSelectedFrameHeight = 49,
}

theme.spinner = {
	sheet = sheet, data = data,
	startFrame = "spinner_spinner", width = 30, height = 30, incrementEvery = 50, deltaAngle = 30,
}

theme.switch = {
	sheet = sheet, data = data,
	backgroundFrame = "switchBg_off", backgroundInterFrame = "switchBg_inter", backgroundOnFrame = "switchBg_on",
	backgroundWidth = 51, backgroundHeight = 31,
	overlayFrame = "switchBg_on", overlayWidth = 51, overlayHeight = 31,
	handleDefaultFrame = "switch_handle", handleOverFrame = "switch_handleOver",
	radio = {
		sheet = sheet, data = data,
		width = 33, height = 33,
		frameOff = "switch_radioButtonDefault", frameOn = "switch_radioButtonSelected",
	},
	checkbox = {
		sheet = sheet, data = data,
		width = 33, height = 33,
		frameOff = "switch_checkboxDefault", frameOn = "switch_checkboxSelected",
	},
}

theme.stepper = {
	sheet = sheet, data = data,
	defaultFrame = "stepper_nonActive", noMinusFrame = "stepper_noMinus", noPlusFrame = "stepper_noPlus",
	minusActiveFrame = "stepper_minusActive", plusActiveFrame = "stepper_plusActive",
	width = 102, height = 38,
}

theme.progressView = {
	sheet = sheet, data = data,
	fillXOffset = 0, fillYOffset = 0,
	fillOuterWidth = 4, fillOuterHeight = 4, fillWidth = 4, fillHeight = 4,
	fillOuterLeftFrame = "progressView_leftFillBorder", fillOuterMiddleFrame = "progressView_middleFillBorder",
	fillOuterRightFrame = "progressView_rightFillBorder",
	fillInnerLeftFrame = "progressView_leftFill", fillInnerMiddleFrame = "progressView_middleFill",
	fillInnerRightFrame = "progressView_rightFill",
}

theme.segmentedControl = {
	sheet = sheet, data = data,
	segmentFrameWidth = 4, segmentFrameHeight = 29, dividerFrameWidth = 1, dividerFrameHeight = 29,
	leftSegmentFrame = "segmentedControl_left", leftSegmentSelectedFrame = "segmentedControl_leftOn",
	rightSegmentFrame = "segmentedControl_right", rightSegmentSelectedFrame = "segmentedControl_rightOn",
	middleSegmentFrame = "segmentedControl_middle", middleSegmentSelectedFrame = "segmentedControl_middleOn",
	dividerFrame = "segmentedControl_divider",
	labelColor = { default = { blue[1], blue[2], blue[3], blue[4] }, over = { 1, 1, 1, 1 } },
	emboss = false,
}

theme.searchField = {
	sheet = sheet, data = data,
	leftFrame = "searchField_leftEdge", rightFrame = "searchField_rightEdge", middleFrame = "searchField_middle",
	magnifyingGlassFrame = "searchField_magnifyingGlass", cancelFrame = "searchField_remove",
	edgeWidth = 5, edgeHeight = 29,
	magnifyingGlassFrameWidth = 15, magnifyingGlassFrameHeight = 15,
	cancelFrameWidth = 15, cancelFrameHeight = 15,
	textFieldWidth = 150, textFieldHeight = 20,
}

theme.tableView = {
	separatorLeftPadding = 16,
	separatorRightPadding = 2,
	colours = {
		rowColor = { default = { 1, 1, 1, 1 }, over = { 0.85, 0.85, 0.85, 1 } },
		catColor = { default = { 0.96, 0.96, 0.96, 1 }, over = { 0.96, 0.96, 0.96, 1 } },
		lineColor = { 0.78, 0.78, 0.8, 1 },
		rowColorDefault = { 1, 1, 1, 1 },
		rowColorOver = { 0.11, 0.56, 1, 1 },
		whiteColor = { 1, 1, 1, 1 },
		pickerRowColor = { 0.6 },
	},
}

-- Colour tables are 0 to 1; a game working in bytes gets them scaled once.
if display.getDefault("isByteColorRange") then
	local function scale(value)
		if type(value) ~= "table" then return end
		for key, item in pairs(value) do
			if type(item) == "number" then
				value[key] = item * 255
			else
				scale(item)
			end
		end
	end
	scale(theme.button.labelColor)
	scale(theme.segmentedControl.labelColor)
	scale(theme.tableView.colours)
end

return theme
