-- filter.monotone: tints the picture with a colour by its luminance (overlay),
-- mixed in by the colour's alpha.

return {
	language = "glsl",
	category = "filter",
	name = "monotone",
	vertexData = {
		{ name = "r", default = 0, min = 0, max = 1, index = 0 },
		{ name = "g", default = 0, min = 0, max = 1, index = 1 },
		{ name = "b", default = 0, min = 0, max = 1, index = 2 },
		{ name = "a", default = 1, min = 0, max = 1, index = 3 },
	},

	fragment = [[
P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_COLOR vec4 c = texture2D( u_FillSampler0, texCoord ) * v_ColorScale;
	P_COLOR float l = dot( c.rgb, vec3( 0.2125, 0.7154, 0.0721 ) );
	P_COLOR vec3 tint = v_UserData.rgb;
	P_COLOR vec3 o = l < 0.5 ? 2.0 * l * tint : 1.0 - 2.0 * ( 1.0 - l ) * ( 1.0 - tint );
	return vec4( mix( c.rgb, o, v_UserData.a ), c.a );
}
]],
}
