-- filter.linearWipe: wipes the picture in along the direction as progress goes
-- from 0 to 1, with a soft edge of the given smoothness.

return {
	language = "glsl",
	category = "filter",
	name = "linearWipe",
	uniformData = {
		{ name = "direction", default = { 1, 0 }, min = 0, max = 1, type = "vec2", index = 0 },
		{ name = "smoothness", default = 0, min = 0, max = 1, type = "scalar", index = 1 },
		{ name = "progress", default = 0, min = 0, max = 1, type = "scalar", index = 2 },
	},

	vertex = [[
uniform P_DEFAULT vec2 u_UserData0;
uniform P_DEFAULT float u_UserData1;
uniform P_DEFAULT float u_UserData2;
varying P_DEFAULT vec2 direction;
varying P_DEFAULT vec2 from;

P_POSITION vec2 VertexKernel( P_POSITION vec2 position )
{
	P_DEFAULT vec2 n = normalize( u_UserData0 );
	P_DEFAULT vec2 a = vec2( 0.0, 1.0 );
	P_DEFAULT vec2 b = vec2( 1.0, 0.0 );
	if ( n.x >= 0.0 && n.y >= 0.0 )
	{
		a = vec2( 0.0, 0.0 );
		b = vec2( 1.0, 1.0 );
	}
	else if ( n.x <= 0.0 && n.y >= 0.0 )
	{
		a = vec2( 1.0, 0.0 );
		b = vec2( 0.0, 1.0 );
	}
	else if ( n.x <= 0.0 && n.y <= 0.0 )
	{
		a = vec2( 1.0, 1.0 );
		b = vec2( 0.0, 0.0 );
	}
	direction = n;
	from = a + n * ( u_UserData2 * ( abs( dot( b - a, n ) ) + u_UserData1 ) - u_UserData1 );
	return position;
}
]],

	fragment = [[
uniform P_DEFAULT vec2 u_UserData0;
uniform P_DEFAULT float u_UserData1;
uniform P_DEFAULT float u_UserData2;
varying P_DEFAULT vec2 direction;
varying P_DEFAULT vec2 from;

P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_DEFAULT float d = dot( texCoord - from, direction );
	// Without smoothness the edge is sharp.
	P_DEFAULT float t = u_UserData1 > 0.0 ? clamp( d, 0.0, u_UserData1 ) / u_UserData1 : ( d > 0.0 ? 1.0 : 0.0 );
	return mix( texture2D( u_FillSampler0, texCoord ) * v_ColorScale, vec4( 0.0 ), t );
}
]],
}
