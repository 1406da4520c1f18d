-- filter.brightness: adds the intensity to every colour channel, scaled by alpha.

return {
	language = "glsl",
	category = "filter",
	name = "brightness",
	vertexData = {
		{ name = "intensity", default = 0, min = 0, max = 1, index = 0 },
	},

	fragment = [[
P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_COLOR vec4 c = texture2D( u_FillSampler0, texCoord );
	c.rgb += v_UserData.x * c.a;
	return c * v_ColorScale;
}
]],
}
