-- filter.radialWipe: wipes the picture in around the centre as progress goes from
-- 0 to 1, starting at the axis orientation.

return {
	language = "glsl",
	category = "filter",
	name = "radialWipe",
	uniformData = {
		{ name = "center", default = { 0.5, 0.5 }, min = 0, max = 1, type = "vec2", index = 0 },
		{ name = "progress", default = 0, min = 0, max = 1, type = "scalar", index = 1 },
		{ name = "axisOrientation", default = 0, min = 0, max = 1, type = "scalar", index = 2 },
		{ name = "smoothness", default = 0, min = 0, max = 1, type = "scalar", index = 3 },
	},

	vertex = [[
uniform P_DEFAULT vec2 u_UserData0;
uniform P_DEFAULT float u_UserData1;
uniform P_DEFAULT float u_UserData2;
uniform P_DEFAULT float u_UserData3;
varying P_DEFAULT mat2 turn;
varying P_DEFAULT float lower;
varying P_DEFAULT float upper;

P_POSITION vec2 VertexKernel( P_POSITION vec2 position )
{
	P_DEFAULT float a = u_UserData2 * 6.28318531;
	turn = mat2( cos( a ), -sin( a ), sin( a ), cos( a ) );
	P_DEFAULT float e = 3.14159265 * u_UserData3;
	upper = u_UserData1 * ( 6.28318531 + e );
	lower = upper - e;
	return position;
}
]],

	fragment = [[
uniform P_DEFAULT vec2 u_UserData0;
uniform P_DEFAULT float u_UserData1;
uniform P_DEFAULT float u_UserData2;
uniform P_DEFAULT float u_UserData3;
varying P_DEFAULT mat2 turn;
varying P_DEFAULT float lower;
varying P_DEFAULT float upper;

P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_DEFAULT vec2 v = turn * texCoord - turn * u_UserData0;
	P_DEFAULT float a = atan( v.y, v.x ) + 3.14159265;
	return texture2D( u_FillSampler0, texCoord ) * v_ColorScale * smoothstep( lower, upper, a );
}
]],
}
