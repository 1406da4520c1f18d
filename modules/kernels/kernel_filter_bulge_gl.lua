-- filter.bulge: pushes the picture out from (or into) its centre.

return {
	language = "glsl",
	category = "filter",
	name = "bulge",
	vertexData = {
		{ name = "intensity", default = 1, min = 0, max = 1, index = 0 },
	},

	fragment = [[
P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_UV vec2 d = texCoord - vec2( 0.5 );
	P_DEFAULT float r = length( d );
	P_DEFAULT float a = atan( d.x, d.y );
	P_DEFAULT float l = pow( r, v_UserData.x );
	return texture2D( u_FillSampler0, vec2( l * sin( a ) + 0.5, l * cos( a ) + 0.5 ) ) * v_ColorScale;
}
]],
}
