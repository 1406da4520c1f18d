-- filter.dissolve: keeps the texels whose random number is below the
-- threshold (high precision only; the plain texture otherwise).

return {
	language = "glsl",
	category = "filter",
	name = "dissolve",
	vertexData = {
		{ name = "threshold", default = 1, min = 0, max = 1, index = 0 },
	},

	fragment = [[
P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
#if FRAGMENT_SHADER_SUPPORTS_HIGHP
	highp float r = fract( sin( dot( texCoord, vec2( 12.9898, 78.233 ) ) ) * 43758.5453 );
	return texture2D( u_FillSampler0, texCoord ) * step( r, v_UserData.x ) * v_ColorScale;
#else
	return texture2D( u_FillSampler0, texCoord ) * v_ColorScale;
#endif
}
]],
}
