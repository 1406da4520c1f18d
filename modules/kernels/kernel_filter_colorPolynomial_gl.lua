-- filter.colorPolynomial: each channel through a cubic polynomial whose
-- coefficients are a column of the matrix, constant term first.

return {
	language = "glsl",
	category = "filter",
	name = "colorPolynomial",
	uniformData = {
		{ name = "coefficients", default = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 }, type = "mat4", index = 0 },
	},

	fragment = [[
uniform P_COLOR mat4 u_UserData0;

P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_COLOR vec4 c = texture2D( u_FillSampler0, texCoord );
	P_COLOR vec4 result;
	result.r = dot( u_UserData0[0], vec4( 1.0, c.r, c.r * c.r, c.r * c.r * c.r ) );
	result.g = dot( u_UserData0[1], vec4( 1.0, c.g, c.g * c.g, c.g * c.g * c.g ) );
	result.b = dot( u_UserData0[2], vec4( 1.0, c.b, c.b * c.b, c.b * c.b * c.b ) );
	result.a = dot( u_UserData0[3], vec4( 1.0, c.a, c.a * c.a, c.a * c.a * c.a ) );
	return result * v_ColorScale;
}
]],
}
