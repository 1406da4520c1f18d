-- generator.marchingAnts: diagonal dashes, six pixels on and six off, that move over time.

return {
	language = "glsl",
	category = "generator",
	name = "marchingAnts",
	unsupportedPlatforms = { WinPhone = true },
	isTimeDependent = true,

	vertex = [[
varying P_DEFAULT vec4 periods;
varying P_DEFAULT float shift;

P_POSITION vec2 VertexKernel( P_POSITION vec2 position )
{
	periods = vec4( 6.0 / u_ContentScale.x );
	shift = u_TotalTime * 16.0 / u_ContentScale.x;
	return position;
}
]],

	fragment = [[
varying P_DEFAULT vec4 periods;
varying P_DEFAULT float shift;

P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_DEFAULT float a = radians( -45.0 );
	P_POSITION vec2 f = gl_FragCoord.xy;
	P_DEFAULT float x = mod( cos( a ) * f.x + sin( a ) * f.y + shift, periods.x + periods.y + periods.z + periods.w );
	P_DEFAULT float grey = x <= periods.x + periods.y ? step( x, periods.x ) : step( x, periods.x + periods.y + periods.z );
	return vec4( grey, grey, grey, 1.0 ) * v_ColorScale;
}
]],
}
