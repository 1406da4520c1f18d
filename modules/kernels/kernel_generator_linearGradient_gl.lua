-- generator.linearGradient: blends from color1 at position1 to color2 at position2.

return {
	language = "glsl",
	category = "generator",
	name = "linearGradient",
	uniformData = {
		{ name = "color1", default = { 1, 0, 0, 1 }, type = "vec4", index = 0 },
		{ name = "position1", default = { 0, 0 }, type = "vec2", index = 1 },
		{ name = "color2", default = { 0, 0, 1, 1 }, type = "vec4", index = 2 },
		{ name = "position2", default = { 1, 1 }, type = "vec2", index = 3 },
	},

	vertex = [[
uniform P_COLOR vec4 u_UserData0;
uniform P_DEFAULT vec2 u_UserData1;
uniform P_COLOR vec4 u_UserData2;
uniform P_DEFAULT vec2 u_UserData3;
varying P_DEFAULT vec2 direction;
varying P_DEFAULT float span;

P_POSITION vec2 VertexKernel( P_POSITION vec2 position )
{
	P_DEFAULT vec2 v = u_UserData3 - u_UserData1;
	span = length( v );
	direction = v / span;
	return position;
}
]],

	fragment = [[
uniform P_COLOR vec4 u_UserData0;
uniform P_DEFAULT vec2 u_UserData1;
uniform P_COLOR vec4 u_UserData2;
uniform P_DEFAULT vec2 u_UserData3;
varying P_DEFAULT vec2 direction;
varying P_DEFAULT float span;

P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_DEFAULT float t = clamp( dot( texCoord - u_UserData1, direction ), 0.0, span ) / span;
	return mix( u_UserData0, u_UserData2, t ) * v_ColorScale;
}
]],
}
