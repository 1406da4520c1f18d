-- generator.radialGradient: blends from color1 at the inner radius to color2 at the outer
-- one (not clamped).

return {
	language = "glsl",
	category = "generator",
	name = "radialGradient",
	uniformData = {
		{ name = "aspectRatio", default = 1, type = "scalar", index = 0 },
		{ name = "center_and_radiuses", default = { 0.5, 0.5, 0.125, 0.25 }, type = "vec4", index = 1 },
		{ name = "color1", default = { 1, 0, 0, 1 }, type = "vec4", index = 2 },
		{ name = "color2", default = { 0, 0, 1, 1 }, type = "vec4", index = 3 },
	},

	vertex = [[
uniform P_DEFAULT float u_UserData0;
uniform P_DEFAULT vec4 u_UserData1;
uniform P_COLOR vec4 u_UserData2;
uniform P_COLOR vec4 u_UserData3;
varying P_DEFAULT vec2 centre;

P_POSITION vec2 VertexKernel( P_POSITION vec2 position )
{
	centre = vec2( u_UserData1.x * u_UserData0, u_UserData1.y );
	return position;
}
]],

	fragment = [[
uniform P_DEFAULT float u_UserData0;
uniform P_DEFAULT vec4 u_UserData1;
uniform P_COLOR vec4 u_UserData2;
uniform P_COLOR vec4 u_UserData3;
varying P_DEFAULT vec2 centre;

P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_DEFAULT float d = distance( vec2( texCoord.x * u_UserData0, texCoord.y ), centre );
	return mix( u_UserData2, u_UserData3, ( d - u_UserData1.z ) / ( u_UserData1.w - u_UserData1.z ) ) * v_ColorScale;
}
]],
}
