-- filter.colorChannelOffset: shifts the red channel back and the blue channel
-- forward by a number of content units.

return {
	language = "glsl",
	category = "filter",
	name = "colorChannelOffset",
	vertexData = {
		{ name = "xTexels", default = 8, min = 0, max = 99999, index = 0 },
		{ name = "yTexels", default = 8, min = 0, max = 99999, index = 1 },
	},

	fragment = [[
P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_UV vec2 o = v_UserData.xy * u_TexelSize.zw;
	P_COLOR vec4 c = texture2D( u_FillSampler0, texCoord );
	c.r = texture2D( u_FillSampler0, texCoord - o ).r;
	c.b = texture2D( u_FillSampler0, texCoord + o ).b;
	return c * v_ColorScale;
}
]],
}
