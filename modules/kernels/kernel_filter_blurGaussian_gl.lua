-- filter.blurGaussian: a Gaussian blur in two passes, across and then down.

return {
	language = "glsl",
	category = "filter",
	name = "blurGaussian",
	graph = {
		nodes = {
			horizontal = { effect = "filter.blurHorizontal", input1 = "paint1" },
			vertical = { effect = "filter.blurVertical", input1 = "horizontal" },
		},
		output = "vertical",
	},
}
