-- filter.exposure: scales the colour by 2 to the power of the exposure.

return {
	language = "glsl",
	category = "filter",
	name = "exposure",
	vertexData = {
		{ name = "exposure", default = 0, min = -10, max = 10, index = 0 },
	},

	fragment = [[
P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_COLOR vec4 c = texture2D( u_FillSampler0, texCoord ) * v_ColorScale;
	return vec4( c.rgb * pow( 2.0, v_UserData.x ), c.a );
}
]],
}
