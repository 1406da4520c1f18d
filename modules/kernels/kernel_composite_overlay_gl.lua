-- composite.overlay: multiply or screen by the base's luminance.

return {
	language = "glsl",
	category = "composite",
	name = "overlay",
	vertexData = {
		{ name = "alpha", default = 1, min = 0, max = 1, index = 0 },
	},

	fragment = [[
P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_COLOR vec4 base = texture2D( u_FillSampler0, texCoord );
	P_COLOR vec4 blend = texture2D( u_FillSampler1, texCoord );
	P_COLOR float l = dot( base, vec4( 0.2125, 0.7154, 0.0721, 1.0 ) );
	P_COLOR vec4 result = l <= 0.5 ? 2.0 * base * blend : 1.0 - 2.0 * ( 1.0 - blend ) * ( 1.0 - base );
	return mix( base, result, v_UserData.x ) * v_ColorScale;
}
]],
}
