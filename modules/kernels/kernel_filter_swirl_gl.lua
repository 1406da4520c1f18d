-- filter.swirl: twists the picture around its centre, most at the centre.

return {
	language = "glsl",
	category = "filter",
	name = "swirl",
	vertexData = {
		{ name = "intensity", default = 0, index = 0 },
	},

	fragment = [[
P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_UV vec2 u = texCoord - 0.5;
	P_UV float d = length( u );
	P_UV vec2 p = texCoord;
	if ( d <= 1.0 )
	{
		P_DEFAULT float t = ( 1.0 - d ) * ( 1.0 - d ) * v_UserData.x * 8.0;
		p = vec2( dot( u, vec2( cos( t ), -sin( t ) ) ), dot( u, vec2( sin( t ), cos( t ) ) ) ) + 0.5;
	}
	return texture2D( u_FillSampler0, p ) * v_ColorScale;
}
]],
}
