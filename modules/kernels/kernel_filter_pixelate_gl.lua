-- filter.pixelate: blocks of numPixels content units, each the colour at its centre.

return {
	language = "glsl",
	category = "filter",
	name = "pixelate",
	vertexData = {
		{ name = "numPixels", default = 4, min = 4, max = 99999, index = 0 },
	},

	vertex = [[
varying P_UV vec2 slot;

P_POSITION vec2 VertexKernel( P_POSITION vec2 position )
{
	slot = u_TexelSize.zw * OrvaneVertexUserData.x;
	return position;
}
]],

	fragment = [[
varying P_UV vec2 slot;

P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	return texture2D( u_FillSampler0, slot / 2.0 + floor( texCoord / slot ) * slot ) * v_ColorScale;
}
]],
}
