-- composite.softLight: a gentle overlay by the blend's luminance.

return {
	language = "glsl",
	category = "composite",
	name = "softLight",
	vertexData = {
		{ name = "alpha", default = 1, min = 0, max = 1, index = 0 },
	},

	fragment = [[
P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_COLOR vec4 base = texture2D( u_FillSampler0, texCoord );
	P_COLOR vec4 blend = texture2D( u_FillSampler1, texCoord );
	P_COLOR float l = dot( blend, vec4( 0.2125, 0.7154, 0.0721, 1.0 ) );
	P_COLOR vec4 result = l <= 0.5 ? 2.0 * base * blend + base * base * ( 1.0 - 2.0 * blend ) : sqrt( base ) * ( 2.0 * blend - 1.0 ) + 2.0 * base * ( 1.0 - blend );
	return mix( base, result, v_UserData.x ) * v_ColorScale;
}
]],
}
