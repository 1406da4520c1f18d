-- filter.saturate: moves colours away from (or towards) their luminance.

return {
	language = "glsl",
	category = "filter",
	name = "saturate",
	vertexData = {
		{ name = "intensity", default = 1, min = 0, max = 8, index = 0 },
	},

	fragment = [[
P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_COLOR vec4 c = texture2D( u_FillSampler0, texCoord ) * v_ColorScale;
	return vec4( mix( vec3( dot( c.rgb, vec3( 0.2125, 0.7154, 0.0721 ) ) ), c.rgb, v_UserData.x ), c.a );
}
]],
}
