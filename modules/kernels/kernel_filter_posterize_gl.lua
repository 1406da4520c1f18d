-- filter.posterize: rounds every channel down to one of colorsPerChannel steps.

return {
	language = "glsl",
	category = "filter",
	name = "posterize",
	vertexData = {
		{ name = "colorsPerChannel", default = 4, min = 2, max = 99999, index = 0 },
	},

	fragment = [[
P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_DEFAULT float n = v_UserData.x;
	return floor( n * texture2D( u_FillSampler0, texCoord ) ) / n * v_ColorScale;
}
]],
}
