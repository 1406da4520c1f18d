-- filter.crystallize: cells around random points, each filled with the colour at
-- its point.

return {
	language = "glsl",
	category = "filter",
	name = "crystallize",
	unsupportedPlatforms = { WinPhone = true },
	vertexData = {
		{ name = "numTiles", default = 16, min = 2, max = 99999, index = 0 },
	},

	fragment = [[
P_UV vec2 Random2( P_UV vec2 p )
{
	return fract( sin( vec2( dot( p, vec2( 127.1, 311.7 ) ), dot( p, vec2( 269.5, 183.3 ) ) ) ) * 43758.5453 );
}

P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_UV vec2 p = texCoord * v_UserData.x;
	P_UV vec2 n = floor( p );
	P_UV vec2 f = fract( p );
	P_UV vec2 best = vec2( 0.0 );
	P_DEFAULT float bestDistance = 8.0;
	for ( int j = -1; j <= 1; j++ )
	{
		for ( int i = -1; i <= 1; i++ )
		{
			P_UV vec2 o = vec2( float( i ), float( j ) );
			P_UV vec2 point = o + Random2( n + o );
			P_UV vec2 d = point - f;
			P_DEFAULT float distance2 = dot( d, d );
			if ( distance2 <= bestDistance )
			{
				bestDistance = distance2;
				best = point;
			}
		}
	}
	return texture2D( u_FillSampler0, ( n + best ) / v_UserData.x ) * v_ColorScale;
}
]],
}
