-- filter.polkaDots: round dots on a grid, each the colour at its centre.

return {
	language = "glsl",
	category = "filter",
	name = "polkaDots",
	vertexData = {
		{ name = "numPixels", default = 4, min = 4, max = 99999, index = 0 },
		{ name = "dotRadius", default = 1, min = 0, max = 1, index = 1 },
		{ name = "aspectRatio", default = 1, min = 0, max = 99999, index = 2 },
	},

	vertex = [[
varying P_UV vec2 slot;
varying P_UV float radius;
varying P_DEFAULT float aspectRatio;

P_POSITION vec2 VertexKernel( P_POSITION vec2 position )
{
	slot = u_TexelSize.zw * OrvaneVertexUserData.x;
	radius = min( slot.x, slot.y ) / 2.0 * OrvaneVertexUserData.y;
	aspectRatio = OrvaneVertexUserData.z;
	return position;
}
]],

	fragment = [[
varying P_UV vec2 slot;
varying P_UV float radius;
varying P_DEFAULT float aspectRatio;

P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_UV vec2 p = vec2( texCoord.x * aspectRatio, texCoord.y );
	P_UV vec2 uv = slot / 2.0 + floor( p / slot ) * slot;
	P_UV float d = distance( p, uv );
	return texture2D( u_FillSampler0, uv ) * v_ColorScale * step( d, radius ) * ( 1.0 - pow( 2.0, -10.0 * ( radius - d ) / radius ) );
}
]],
}
