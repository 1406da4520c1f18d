-- generator.lenticularHalo: a rainbow ring of light around a point (high precision
-- only; transparent otherwise).

return {
	language = "glsl",
	category = "generator",
	name = "lenticularHalo",
	unsupportedPlatforms = { WinPhone = true },
	vertexData = {
		{ name = "posX", default = 0.5, min = 0, max = 1, index = 0 },
		{ name = "posY", default = 0.5, min = 0, max = 1, index = 1 },
		{ name = "aspectRatio", default = 1, index = 2 },
		{ name = "seed", default = 0, index = 3 },
	},

	fragment = [[
#if FRAGMENT_SHADER_SUPPORTS_HIGHP
highp float Random1( highp float x )
{
	return fract( sin( x ) * 43758.5453 );
}

highp float Noise( highp float x )
{
	return mix( Random1( floor( x ) ), Random1( ceil( x ) ), fract( x ) );
}
#endif

P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
#if FRAGMENT_SHADER_SUPPORTS_HIGHP
	highp float a = v_UserData.z;
	highp vec2 p = vec2( v_UserData.x * a, v_UserData.y );
	highp vec2 m = vec2( texCoord.x * a, texCoord.y ) - p;
	highp float d = length( m );
	highp float f0 = 1.0 / ( d * 16.0 + 1.0 );
	highp float f3 = sin( Noise( v_UserData.w + 2.2 * ( p.x + p.y ) + 4.0 * atan( m.x, m.y ) + 5.954 ) * 32.0 ) * 0.5;
	highp float intensity = f0 + f0 * ( f3 + 0.1 * pow( d, 0.1 ) );
	intensity = max( intensity - pow( 4.0 * d - sqrt( 2.0 ), 2.0 ), 0.0 );

	// Red with its hue turned by the distance.
	highp float hue = radians( max( d - 0.1, 0.0 ) / sqrt( 2.0 ) * 1.4 * -180.0 );
	if ( hue < 0.0 )
	{
		hue += 1.0;
	}
	hue = clamp( hue, 0.0, 1.0 );
	highp vec3 color = clamp( abs( mod( hue * 6.0 + vec3( 0.0, 4.0, 2.0 ), 6.0 ) - 3.0 ) - 1.0, 0.0, 1.0 );
	return vec4( color, 1.0 ) * intensity;
#else
	return vec4( 0.0 );
#endif
}
]],
}
