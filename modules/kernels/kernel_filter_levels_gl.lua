-- filter.levels: maps the black and white points onto 0 and 1, then applies
-- the gamma.

return {
	language = "glsl",
	category = "filter",
	name = "levels",
	vertexData = {
		{ name = "white", default = 0.843137, min = 0, max = 255, index = 0 },
		{ name = "black", default = 0.564706, min = 0, max = 255, index = 1 },
		{ name = "gamma", default = 1.06, min = 0, max = 1, index = 2 },
	},

	fragment = [[
P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_COLOR vec4 c = texture2D( u_FillSampler0, texCoord );
	P_COLOR vec3 level = min( max( c.rgb - v_UserData.y, 0.0 ) / ( v_UserData.x - v_UserData.y ), 1.0 );
	return vec4( pow( level, vec3( 1.0 / v_UserData.z ) ), c.a );
}
]],
}
