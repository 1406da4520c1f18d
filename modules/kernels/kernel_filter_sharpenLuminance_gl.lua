-- filter.sharpenLuminance: sharpens with the difference of two very close neighbours.

return {
	language = "glsl",
	category = "filter",
	name = "sharpenLuminance",
	vertexData = {
		{ name = "sharpness", default = 0, min = 0, max = 1, index = 0 },
	},

	fragment = [[
P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_DEFAULT float f = 10.0 + 40.0 * v_UserData.x;
	P_COLOR vec4 c = texture2D( u_FillSampler0, texCoord );
	P_COLOR vec4 result = c - texture2D( u_FillSampler0, texCoord + 0.0001 ) * f + texture2D( u_FillSampler0, texCoord - 0.0001 ) * f;
	return vec4( result.rgb, c.a );
}
]],
}
