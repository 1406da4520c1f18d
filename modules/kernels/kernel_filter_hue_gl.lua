-- filter.hue: turns the hue by the angle in degrees (high precision only;
-- the plain texture otherwise).

return {
	language = "glsl",
	category = "filter",
	name = "hue",
	vertexData = {
		{ name = "angle", default = 0, min = 0, max = 360, index = 0 },
	},

	fragment = [[
#if FRAGMENT_SHADER_SUPPORTS_HIGHP
highp vec3 RgbToHsv( highp vec3 c )
{
	highp vec4 K = vec4( 0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0 );
	highp vec4 p = mix( vec4( c.bg, K.wz ), vec4( c.gb, K.xy ), step( c.b, c.g ) );
	highp vec4 q = mix( vec4( p.xyw, c.r ), vec4( c.r, p.yzx ), step( p.x, c.r ) );
	highp float d = q.x - min( q.w, q.y );
	highp float e = 1.0e-10;
	return vec3( abs( q.z + ( q.w - q.y ) / ( 6.0 * d + e ) ), d / ( q.x + e ), q.x );
}

highp vec3 HsvToRgb( highp vec3 c )
{
	highp vec4 K = vec4( 1.0, 2.0 / 3.0, 1.0 / 3.0, 3.0 );
	highp vec3 p = abs( fract( c.xxx + K.xyz ) * 6.0 - K.www );
	return c.z * mix( K.xxx, clamp( p - K.xxx, 0.0, 1.0 ), c.y );
}
#endif

P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
#if FRAGMENT_SHADER_SUPPORTS_HIGHP
	highp vec4 c = texture2D( u_FillSampler0, texCoord );
	if ( c.a <= 0.0 )
	{
		return c;
	}
	highp vec3 hsv = RgbToHsv( c.rgb / c.a );
	hsv.x += v_UserData.x / -360.0;
	return vec4( HsvToRgb( hsv ) * c.a, c.a ) * v_ColorScale;
#else
	return texture2D( u_FillSampler0, texCoord ) * v_ColorScale;
#endif
}
]],
}
