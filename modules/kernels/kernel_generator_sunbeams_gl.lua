-- generator.sunbeams: rays of light from a point (high precision only; transparent
-- otherwise).

return {
	language = "glsl",
	category = "generator",
	name = "sunbeams",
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
	highp float f3 = sin( Noise( v_UserData.w + 2.2 * ( p.x + p.y ) + 4.0 * atan( m.x, m.y ) + 5.954 ) * 16.0 ) * 0.1;
	highp float intensity = f0 + f0 * ( f3 + 0.1 * pow( d, 0.1 ) + 0.8 ) - 0.5 * d;
	return vec4( 1.4, 1.2, 1.0, 1.0 ) * intensity;
#else
	return vec4( 0.0 );
#endif
}
]],
}
