-- filter.median: the median of each colour channel over the 3x3 neighbourhood.

return {
	language = "glsl",
	category = "filter",
	name = "median",

	fragment = [[
#define s2( a, b ) temp = a; a = min( a, b ); b = max( temp, b );
#define mn3( a, b, c ) s2( a, b ); s2( a, c );
#define mx3( a, b, c ) s2( b, c ); s2( a, c );

P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_UV vec2 t = u_TexelSize.xy;
	P_COLOR vec3 v0 = texture2D( u_FillSampler0, texCoord + vec2( -t.x, -t.y ) ).rgb;
	P_COLOR vec3 v1 = texture2D( u_FillSampler0, texCoord + vec2( 0.0, -t.y ) ).rgb;
	P_COLOR vec3 v2 = texture2D( u_FillSampler0, texCoord + vec2( t.x, -t.y ) ).rgb;
	P_COLOR vec3 v3 = texture2D( u_FillSampler0, texCoord + vec2( -t.x, 0.0 ) ).rgb;
	P_COLOR vec4 centre = texture2D( u_FillSampler0, texCoord );
	P_COLOR vec3 v4 = centre.rgb;
	P_COLOR vec3 v5 = texture2D( u_FillSampler0, texCoord + vec2( t.x, 0.0 ) ).rgb;
	P_COLOR vec3 v6 = texture2D( u_FillSampler0, texCoord + vec2( -t.x, t.y ) ).rgb;
	P_COLOR vec3 v7 = texture2D( u_FillSampler0, texCoord + vec2( 0.0, t.y ) ).rgb;
	P_COLOR vec3 v8 = texture2D( u_FillSampler0, texCoord + vec2( t.x, t.y ) ).rgb;
	P_COLOR vec3 temp;

	// Min/max exchanges over six samples, then one more sample at a time.
	s2( v0, v3 ); s2( v1, v4 ); s2( v2, v5 ); mn3( v0, v1, v2 ); mx3( v3, v4, v5 );
	s2( v1, v2 ); s2( v3, v4 ); mn3( v1, v3, v6 ); mx3( v2, v4, v6 );
	s2( v2, v3 ); s2( v4, v7 ); s2( v2, v4 ); s2( v3, v7 );
	mx3( v3, v4, v8 ); s2( v3, v4 );
	return vec4( v4, centre.a );
}
]],
}
