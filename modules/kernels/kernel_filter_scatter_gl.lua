-- filter.scatter: samples each texel from a random nearby place (high precision
-- only; the plain texture otherwise).

return {
	language = "glsl",
	category = "filter",
	name = "scatter",
	vertexData = {
		{ name = "intensity", default = 0.5, min = 0, max = 1, index = 0 },
	},

	vertex = [[
varying P_DEFAULT float spread;

P_POSITION vec2 VertexKernel( P_POSITION vec2 position )
{
	spread = OrvaneVertexUserData.x * 0.25;
	return position;
}
]],

	fragment = [[
varying P_DEFAULT float spread;

P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
#if FRAGMENT_SHADER_SUPPORTS_HIGHP
	highp vec2 offset = vec2( fract( sin( dot( texCoord, vec2( 12.9898, 78.233 ) ) ) * 43758.5453 ), fract( sin( dot( texCoord.yx, vec2( 12.9898, 78.233 ) ) ) * 43758.5453 ) ) * spread;
	return texture2D( u_FillSampler0, texCoord + offset ) * v_ColorScale;
#else
	return texture2D( u_FillSampler0, texCoord ) * v_ColorScale;
#endif
}
]],
}
