-- The default kernel: the texture sampled and scaled by the vertex colour.
-- Definitions that leave out "vertex" or "fragment" use its half.

return {
	language = "glsl",
	category = "default",
	name = "default",

	vertex = [[
P_POSITION vec2 VertexKernel( P_POSITION vec2 position )
{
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
