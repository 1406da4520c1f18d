-- filter.blur: a small box of nine samples 2.5 texels apart, the centre and
-- edges weighted more.

return {
	language = "glsl",
	category = "filter",
	name = "blur",

	fragment = [[
P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_UV vec2 o = u_TexelSize.xy * 2.5;
	P_COLOR vec4 sum = texture2D( u_FillSampler0, texCoord + vec2( -o.x, -o.y ) )
		+ texture2D( u_FillSampler0, texCoord + vec2( o.x, -o.y ) )
		+ texture2D( u_FillSampler0, texCoord + vec2( -o.x, o.y ) )
		+ texture2D( u_FillSampler0, texCoord + vec2( o.x, o.y ) )
		+ 2.0 * ( texture2D( u_FillSampler0, texCoord + vec2( 0.0, -o.y ) )
			+ texture2D( u_FillSampler0, texCoord + vec2( 0.0, o.y ) )
			+ texture2D( u_FillSampler0, texCoord + vec2( -o.x, 0.0 ) )
			+ texture2D( u_FillSampler0, texCoord + vec2( o.x, 0.0 ) ) )
		+ texture2D( u_FillSampler0, texCoord );
	return sum * v_ColorScale * 0.076923;
}
]],
}
