-- filter.wobble: waves the picture up and down over time; only the vertex stage.

return {
	language = "glsl",
	category = "filter",
	name = "wobble",
	isTimeDependent = true,
	vertexData = {
		{ name = "amplitude", default = 10, index = 0 },
	},

	vertex = [[
P_POSITION vec2 VertexKernel( P_POSITION vec2 position )
{
	position.y += sin( 3.0 * u_TotalTime + a_TexCoord.x ) * OrvaneVertexUserData.x * a_TexCoord.y;
	return position;
}
]],
}
