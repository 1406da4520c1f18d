-- filter.color: the vertex colour alone, without reading the texture. Paints
-- without a texture draw through it.

return {
	language = "glsl",
	category = "filter",
	name = "color",

	fragment = [[
P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	return v_ColorScale;
}
]],
}
