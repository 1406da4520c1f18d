-- filter.water: a blur, then the step colours.

return {
	language = "glsl",
	category = "filter",
	name = "water",
	graph = {
		nodes = {
			blur = { effect = "filter.blurGaussian", input1 = "paint1" },
			step = { effect = "filter.step", input1 = "blur" },
		},
		output = "step",
	},
}
