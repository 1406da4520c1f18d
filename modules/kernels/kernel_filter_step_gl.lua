-- filter.step: two colours by thresholds on the red channel.

return {
	language = "glsl",
	category = "filter",
	name = "step",
	uniformData = {
		{ name = "lowerThreshold", default = 0.25, min = 0, max = 1, type = "scalar", index = 0 },
		{ name = "lowerColor", default = { 0.1, 0.5, 1, 1 }, type = "vec4", index = 1 },
		{ name = "higherThreshold", default = 0.5, min = 0, max = 1, type = "scalar", index = 2 },
		{ name = "higherColor", default = { 0, 0, 1, 1 }, type = "vec4", index = 3 },
	},

	fragment = [[
uniform P_DEFAULT float u_UserData0;
uniform P_COLOR vec4 u_UserData1;
uniform P_DEFAULT float u_UserData2;
uniform P_COLOR vec4 u_UserData3;

P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_COLOR float x = texture2D( u_FillSampler0, texCoord ).r;
	return ( u_UserData1 * step( u_UserData0, x ) + ( u_UserData3 - u_UserData1 ) * step( u_UserData2, x ) ) * v_ColorScale;
}
]],
}
