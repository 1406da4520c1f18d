-- filter.vignetteMask: keeps the picture between the inner and the outer radius.

return {
	language = "glsl",
	category = "filter",
	name = "vignetteMask",
	vertexData = {
		{ name = "innerRadius", default = 0.25, index = 0 },
		{ name = "outerRadius", default = 0.8, index = 1 },
	},

	fragment = [[
P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	return texture2D( u_FillSampler0, texCoord ) * v_ColorScale * smoothstep( v_UserData.x, v_UserData.y, distance( texCoord, vec2( 0.5 ) ) );
}
]],
}
