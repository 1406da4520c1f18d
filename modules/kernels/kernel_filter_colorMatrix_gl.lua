-- filter.colorMatrix: each channel is the dot product of the texel with a column of
-- the coefficients, plus the bias.

return {
	language = "glsl",
	category = "filter",
	name = "colorMatrix",
	uniformData = {
		{ name = "coefficients", default = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 }, type = "mat4", index = 0 },
		{ name = "bias", default = { 0, 0, 0, 0 }, min = -1, max = 1, type = "vec4", index = 1 },
	},

	fragment = [[
uniform P_COLOR mat4 u_UserData0;
uniform P_COLOR vec4 u_UserData1;

P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_COLOR vec4 c = texture2D( u_FillSampler0, texCoord );
	return ( c * u_UserData0 + u_UserData1 ) * v_ColorScale;
}
]],
}
