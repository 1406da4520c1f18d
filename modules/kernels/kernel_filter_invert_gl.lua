-- filter.invert: the negative, kept inside the alpha.

return {
	language = "glsl",
	category = "filter",
	name = "invert",

	fragment = [[
P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_COLOR vec4 c = texture2D( u_FillSampler0, texCoord ) * v_ColorScale;
	return vec4( c.a - c.rgb, c.a );
}
]],
}
