-- filter.woodCut: black and white edges of the red channel, as in a wood cut.

return {
	language = "glsl",
	category = "filter",
	name = "woodCut",
	vertexData = {
		{ name = "intensity", default = 0.5, min = 0, max = 1, index = 0 },
	},

	vertex = [[
varying P_DEFAULT float threshold;

P_POSITION vec2 VertexKernel( P_POSITION vec2 position )
{
	threshold = OrvaneVertexUserData.x * OrvaneVertexUserData.x;
	return position;
}
]],

	fragment = [[
varying P_DEFAULT float threshold;

P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_UV vec2 t = u_TexelSize.xy;
	P_COLOR float t00 = texture2D( u_FillSampler0, texCoord + vec2( -t.x, -t.y ) ).r;
	P_COLOR float t01 = texture2D( u_FillSampler0, texCoord + vec2( 0.0, -t.y ) ).r;
	P_COLOR float t02 = texture2D( u_FillSampler0, texCoord + vec2( t.x, -t.y ) ).r;
	P_COLOR float t10 = texture2D( u_FillSampler0, texCoord + vec2( -t.x, 0.0 ) ).r;
	P_COLOR float t12 = texture2D( u_FillSampler0, texCoord + vec2( t.x, 0.0 ) ).r;
	P_COLOR float t20 = texture2D( u_FillSampler0, texCoord + vec2( -t.x, t.y ) ).r;
	P_COLOR float t21 = texture2D( u_FillSampler0, texCoord + vec2( 0.0, t.y ) ).r;
	P_COLOR float t22 = texture2D( u_FillSampler0, texCoord + vec2( t.x, t.y ) ).r;
	P_COLOR float sx = t20 + t22 - t00 - t02 + 2.0 * ( t21 - t01 );
	P_COLOR float sy = t22 + t02 - t00 - t20 + 2.0 * ( t12 - t10 );
	return vec4( step( threshold, sx * sx + sy * sy ) ) * v_ColorScale;
}
]],
}
