-- generator.stripes: stripes of two on and two off periods in pixels, turned by the
-- angle and moved by the translation.

return {
	language = "glsl",
	category = "generator",
	name = "stripes",
	unsupportedPlatforms = { WinPhone = true },
	uniformData = {
		{ name = "periods", default = { 1, 1, 1, 1 }, min = 0, max = 99999, type = "vec4", index = 0 },
		{ name = "angle", default = 0, min = 0, max = 360, type = "scalar", index = 1 },
		{ name = "translation", default = 0, min = -99999, max = 99999, type = "scalar", index = 2 },
	},

	vertex = [[
uniform P_DEFAULT vec4 u_UserData0;
uniform P_DEFAULT float u_UserData1;
uniform P_DEFAULT float u_UserData2;
varying P_DEFAULT vec4 periods;
varying P_DEFAULT float shift;

P_POSITION vec2 VertexKernel( P_POSITION vec2 position )
{
	periods = u_UserData0 / u_ContentScale.x;
	shift = u_UserData2 / u_ContentScale.x;
	return position;
}
]],

	fragment = [[
uniform P_DEFAULT vec4 u_UserData0;
uniform P_DEFAULT float u_UserData1;
uniform P_DEFAULT float u_UserData2;
varying P_DEFAULT vec4 periods;
varying P_DEFAULT float shift;

P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_DEFAULT float a = radians( u_UserData1 );
	P_POSITION vec2 f = gl_FragCoord.xy;
	P_DEFAULT float x = mod( cos( a ) * f.x + sin( a ) * f.y + shift, periods.x + periods.y + periods.z + periods.w );
	P_DEFAULT float grey = x <= periods.x + periods.y ? step( x, periods.x ) : step( x, periods.x + periods.y + periods.z );
	return vec4( grey, grey, grey, 1.0 ) * v_ColorScale;
}
]],
}
