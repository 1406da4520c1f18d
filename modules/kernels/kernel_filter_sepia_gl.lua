-- filter.sepia: old-photograph brown tones.

return {
	language = "glsl",
	category = "filter",
	name = "sepia",
	vertexData = {
		{ name = "intensity", default = 1, min = 0, max = 1, index = 0 },
	},

	fragment = [[
P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_COLOR vec4 c = texture2D( u_FillSampler0, texCoord ) * v_ColorScale;
	P_COLOR float l = dot( vec3( 0.22, 0.707, 0.071 ), c.rgb );
	P_COLOR vec3 s = vec3( 1.0, 0.9, 0.5 ) * l + vec3( 0.2, 0.05, 0.0 ) * ( 1.0 - l );
	return vec4( mix( c.rgb, s, v_UserData.x ) * c.a, c.a );
}
]],
}
