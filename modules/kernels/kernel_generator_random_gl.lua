-- generator.random: noise that changes every frame (high precision only;
-- transparent otherwise).

return {
	language = "glsl",
	category = "generator",
	name = "random",
	isTimeDependent = true,

	fragment = [[
#if FRAGMENT_SHADER_SUPPORTS_HIGHP
highp float Random( highp vec2 p )
{
	return fract( sin( dot( p, vec2( 12.9898, 78.233 ) ) ) * 43758.5453 );
}
#endif

P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
#if FRAGMENT_SHADER_SUPPORTS_HIGHP
	highp float s = fract( u_TotalTime );
	highp vec2 p = vec2( s + texCoord.x, s + texCoord.y );
	return vec4( Random( p ), Random( p + vec2( u_TexelSize.x, 0.0 ) ), Random( p + vec2( 0.0, u_TexelSize.y ) ), 1.0 ) * v_ColorScale;
#else
	return vec4( 0.0 );
#endif
}
]],
}
