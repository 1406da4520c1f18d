-- generator.checkerboard: squares of two colours, xStep across and yStep down.

return {
	language = "glsl",
	category = "generator",
	name = "checkerboard",
	uniformData = {
		{ name = "color1", default = { 1, 0, 0, 1 }, type = "vec4", index = 0 },
		{ name = "color2", default = { 0, 0, 1, 1 }, type = "vec4", index = 1 },
		{ name = "xStep", default = 3, type = "scalar", index = 2 },
		{ name = "yStep", default = 3, type = "scalar", index = 3 },
	},

	fragment = [[
uniform P_COLOR vec4 u_UserData0;
uniform P_COLOR vec4 u_UserData1;
uniform P_DEFAULT float u_UserData2;
uniform P_DEFAULT float u_UserData3;

P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_DEFAULT float s = floor( texCoord.x * u_UserData2 ) + floor( texCoord.y * u_UserData3 );
	return ( mod( s, 2.0 ) < 0.001 ? u_UserData0 : u_UserData1 ) * v_ColorScale;
}
]],
}
