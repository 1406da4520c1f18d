-- filter.emboss: grey relief from the difference of the two diagonal neighbours.

return {
	language = "glsl",
	category = "filter",
	name = "emboss",
	vertexData = {
		{ name = "intensity", default = 1, min = 0, max = 4, index = 0 },
	},

	fragment = [[
P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_COLOR vec4 s0 = texture2D( u_FillSampler0, texCoord - u_TexelSize.xy );
	P_COLOR vec4 s1 = texture2D( u_FillSampler0, texCoord + u_TexelSize.xy );
	P_COLOR vec4 r = vec4( 0.5, 0.5, 0.5, ( s0.a + s1.a ) / 2.0 );
	r.rgb += ( s1.rgb - s0.rgb ) * 5.0 * v_UserData.x;
	r.rgb = vec3( ( r.r + r.g + r.b ) / 3.0 );
	r.rgb *= r.a;
	return r * v_ColorScale;
}
]],
}
