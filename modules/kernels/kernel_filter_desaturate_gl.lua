-- filter.desaturate: moves colours towards their luminance.

return {
	language = "glsl",
	category = "filter",
	name = "desaturate",
	vertexData = {
		{ name = "intensity", default = 0.5, min = 0, max = 1, index = 0 },
	},

	fragment = [[
P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_COLOR vec4 c = texture2D( u_FillSampler0, texCoord ) * v_ColorScale;
	return vec4( mix( c.rgb, vec3( dot( c.rgb, vec3( 0.2125, 0.7154, 0.0721 ) ) ), v_UserData.x ), c.a );
}
]],
}
