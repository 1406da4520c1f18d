-- filter.straighten: turns the picture by the angle and scales it so that it still
-- fills the object.

return {
	language = "glsl",
	category = "filter",
	name = "straighten",
	vertexData = {
		{ name = "width", default = 1, min = 1, max = 99999, index = 0 },
		{ name = "height", default = 1, min = 1, max = 99999, index = 1 },
		{ name = "angle", default = 0, min = 0, max = 360, index = 2 },
	},

	vertex = [[
P_POSITION vec2 VertexKernel( P_POSITION vec2 position )
{
	P_DEFAULT float w = OrvaneVertexUserData.x;
	P_DEFAULT float h = OrvaneVertexUserData.y;
	P_DEFAULT float a = w / h;
	P_DEFAULT float t = radians( OrvaneVertexUserData.z );
	P_DEFAULT float k = 1.0 / ( abs( cos( t ) ) + max( h / w, w / h ) * abs( sin( t ) ) );
	P_DEFAULT mat3 m = mat3( 1.0, 0.0, 0.0, 0.0, a, 0.0, 0.0, 0.0, 1.0 )
		* mat3( 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.5, 0.5 / a, 1.0 )
		* mat3( cos( t ), -sin( t ), 0.0, sin( t ), cos( t ), 0.0, 0.0, 0.0, 1.0 )
		* mat3( k, 0.0, 0.0, 0.0, k, 0.0, 0.0, 0.0, 1.0 )
		* mat3( 1.0, 0.0, 0.0, 0.0, 1.0 / a, 0.0, 0.0, 0.0, 1.0 )
		* mat3( 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, -0.5, -0.5, 1.0 );
	v_TexCoord = ( m * vec3( a_TexCoord.xy, 1.0 ) ).xy;
	return position;
}
]],

	fragment = [[
P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	return texture2D( u_FillSampler0, texCoord ) * v_ColorScale;
}
]],
}
