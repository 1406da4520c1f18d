-- filter.crosshatch: draws the colour scale in diagonal lines whose density
-- follows the darkness of the picture.

return {
	language = "glsl",
	category = "filter",
	name = "crosshatch",
	vertexData = {
		{ name = "grain", default = 0, min = 0, max = 1, index = 0 },
	},

	vertex = [[
varying P_DEFAULT float grain;

P_POSITION vec2 VertexKernel( P_POSITION vec2 position )
{
	grain = floor( OrvaneVertexUserData.x );
	return position;
}
]],

	fragment = [[
varying P_DEFAULT float grain;

P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_DEFAULT float l = dot( texture2D( u_FillSampler0, texCoord ).rgb, vec3( 0.2125, 0.7154, 0.0721 ) );
	P_POSITION vec2 f = gl_FragCoord.xy;
	if ( ( l < 1.0 && mod( f.x + f.y, grain ) < 1.0 )
		|| ( l < 0.75 && mod( f.x - f.y, grain ) < 1.0 )
		|| ( l < 0.5 && mod( f.x + f.y - 5.0, grain ) < 1.0 )
		|| ( l < 0.25 && mod( f.x - f.y - 5.0, grain ) < 1.0 ) )
	{
		return v_ColorScale;
	}
	return vec4( 0.0 );
}
]],
}
