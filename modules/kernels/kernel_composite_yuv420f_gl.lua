-- composite.yuv420f: a picture from a luma paint and a chroma paint.

return {
	language = "glsl",
	category = "composite",
	name = "yuv420f",

	fragment = [[
P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_COLOR float y = texture2D( u_FillSampler0, texCoord ).r;
	P_COLOR vec2 uv = texture2D( u_FillSampler1, texCoord ).rg - 0.5;
	return vec4( y + 1.57481 * uv.y, y - 0.18732 * uv.x - 0.46813 * uv.y, y + 1.8556 * uv.x, 1.0 ) * v_ColorScale;
}
]],
}
