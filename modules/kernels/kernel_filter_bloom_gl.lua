-- filter.bloom: brightens the levels of the bright parts, blurs them and adds
-- them back onto the picture.

return {
	language = "glsl",
	category = "filter",
	name = "bloom",
	graph = {
		nodes = {
			levels = { effect = "filter.levels", input1 = "paint1" },
			blur = { effect = "filter.blurGaussian", input1 = "levels" },
			add = { effect = "composite.add", input1 = "blur", input2 = "paint1" },
		},
		output = "add",
	},
}
