-- filter.sobel: edges: the magnitude of the horizontal and vertical Sobel
-- gradients.

return {
	language = "glsl",
	category = "filter",
	name = "sobel",

	fragment = [[
P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_UV float d = 0.0028125;
	P_COLOR vec4 s0 = texture2D( u_FillSampler0, texCoord + vec2( -d, d ) );
	P_COLOR vec4 s1 = texture2D( u_FillSampler0, texCoord + vec2( 0.0, d ) );
	P_COLOR vec4 s2 = texture2D( u_FillSampler0, texCoord + vec2( d, d ) );
	P_COLOR vec4 s3 = texture2D( u_FillSampler0, texCoord + vec2( -d, 0.0 ) );
	P_COLOR vec4 s4 = texture2D( u_FillSampler0, texCoord );
	P_COLOR vec4 s5 = texture2D( u_FillSampler0, texCoord + vec2( d, 0.0 ) );
	P_COLOR vec4 s6 = texture2D( u_FillSampler0, texCoord + vec2( -d, -d ) );
	P_COLOR vec4 s7 = texture2D( u_FillSampler0, texCoord + vec2( 0.0, -d ) );
	P_COLOR vec4 s8 = texture2D( u_FillSampler0, texCoord + vec2( d, -d ) );
	P_COLOR vec4 h = s2 + 2.0 * s5 + s8 - ( s0 + 2.0 * s3 + s6 );
	P_COLOR vec4 v = s0 + 2.0 * s1 + s2 - ( s6 + 2.0 * s7 + s8 );
	return vec4( sqrt( h.rgb * h.rgb + v.rgb * v.rgb ), s4.a ) * v_ColorScale;
}
]],
}
