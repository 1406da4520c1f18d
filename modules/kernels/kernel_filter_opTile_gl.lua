-- filter.opTile: repeats a tile of the picture around each slot's centre, turned
-- by the angle.

return {
	language = "glsl",
	category = "filter",
	name = "opTile",
	vertexData = {
		{ name = "numPixels", default = 8, min = 0, max = 99999, index = 0 },
		{ name = "angle", default = 0, min = 0, max = 360, index = 1 },
		{ name = "scale", default = 2.8, min = 0, max = 99999, index = 2 },
	},

	vertex = [[
varying P_UV vec2 slot;
varying P_DEFAULT mat3 turn;
varying P_DEFAULT float scale;

P_POSITION vec2 VertexKernel( P_POSITION vec2 position )
{
	slot = u_TexelSize.zw * OrvaneVertexUserData.x;
	P_DEFAULT float a = radians( OrvaneVertexUserData.y );
	P_DEFAULT mat3 toCentre = mat3( 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.5, 0.5, 1.0 );
	P_DEFAULT mat3 rotate = mat3( cos( a ), -sin( a ), 0.0, sin( a ), cos( a ), 0.0, 0.0, 0.0, 1.0 );
	P_DEFAULT mat3 fromCentre = mat3( 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, -0.5, -0.5, 1.0 );
	turn = toCentre * rotate * fromCentre;
	scale = OrvaneVertexUserData.z;
	return position;
}
]],

	fragment = [[
varying P_UV vec2 slot;
varying P_DEFAULT mat3 turn;
varying P_DEFAULT float scale;

P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_UV vec2 p = ( turn * vec3( texCoord, 1.0 ) ).xy;
	P_UV vec2 centre = slot / 2.0 + floor( p / slot ) * slot;
	return texture2D( u_FillSampler0, mix( centre, p, scale ) ) * v_ColorScale;
}
]],
}
