-- filter.vignette: darkens the picture towards its edges.

return {
	language = "glsl",
	category = "filter",
	name = "vignette",
	unsupportedPlatforms = { WinPhone = true },
	vertexData = {
		{ name = "radius", default = 0.15, index = 0 },
	},

	fragment = [[
P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_COLOR vec4 c = texture2D( u_FillSampler0, texCoord ) * v_ColorScale;
	c.rgb *= 1.0 - smoothstep( 0.8 * v_UserData.x, 0.8, distance( texCoord, vec2( 0.5 ) ) );
	return c;
}
]],
}
