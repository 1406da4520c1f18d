-- filter.iris: a round opening around the centre; outside it the picture
-- shows, inside it is cut away.

return {
	language = "glsl",
	category = "filter",
	name = "iris",
	uniformData = {
		{ name = "center", default = { 0.5, 0.5 }, min = 0, max = 1, type = "vec2", index = 0 },
		{ name = "aperture", default = 0, min = 0, max = 1, type = "scalar", index = 1 },
		{ name = "aspectRatio", default = 1, min = 0, max = 99999, type = "scalar", index = 2 },
		{ name = "smoothness", default = 0, min = 0, max = 1, type = "scalar", index = 3 },
	},

	vertex = [[
uniform P_DEFAULT vec2 u_UserData0;
uniform P_DEFAULT float u_UserData1;
uniform P_DEFAULT float u_UserData2;
uniform P_DEFAULT float u_UserData3;
varying P_DEFAULT float lower;
varying P_DEFAULT float upper;

P_POSITION vec2 VertexKernel( P_POSITION vec2 position )
{
	P_DEFAULT vec2 m = vec2( max( u_UserData0.x, 1.0 - u_UserData0.x ) * u_UserData2, max( u_UserData0.y, 1.0 - u_UserData0.y ) );
	P_DEFAULT float e = 0.5 * u_UserData3;
	upper = u_UserData1 * ( length( m ) + e );
	lower = upper - e;
	return position;
}
]],

	fragment = [[
uniform P_DEFAULT vec2 u_UserData0;
uniform P_DEFAULT float u_UserData1;
uniform P_DEFAULT float u_UserData2;
uniform P_DEFAULT float u_UserData3;
varying P_DEFAULT float lower;
varying P_DEFAULT float upper;

P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_DEFAULT float d = distance( vec2( texCoord.x * u_UserData2, texCoord.y ), vec2( u_UserData0.x * u_UserData2, u_UserData0.y ) );
	return texture2D( u_FillSampler0, texCoord ) * v_ColorScale * smoothstep( lower, upper, d );
}
]],
}
