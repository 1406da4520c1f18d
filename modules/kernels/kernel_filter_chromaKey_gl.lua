-- filter.chromaKey: makes transparent what is close to the key colour in chroma.

return {
	language = "glsl",
	category = "filter",
	name = "chromaKey",
	uniformData = {
		{ name = "sensitivity", default = 0.4, min = 0, max = 1, type = "scalar", index = 0 },
		{ name = "smoothing", default = 0.1, min = 0, max = 1, type = "scalar", index = 1 },
		{ name = "color", default = { 1, 1, 1, 1 }, type = "vec4", index = 2 },
	},

	fragment = [[
uniform P_DEFAULT float u_UserData0;
uniform P_DEFAULT float u_UserData1;
uniform P_COLOR vec4 u_UserData2;

P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_COLOR vec4 c = texture2D( u_FillSampler0, texCoord ) * v_ColorScale;
	P_COLOR float y = 0.2989 * c.r + 0.5866 * c.g + 0.1145 * c.b;
	P_COLOR vec2 chroma = vec2( 0.7132 * ( c.r - y ), 0.5647 * ( c.b - y ) );
	P_COLOR float keyY = 0.2989 * u_UserData2.r + 0.5866 * u_UserData2.g + 0.1145 * u_UserData2.b;
	P_COLOR vec2 key = vec2( 0.7132 * ( u_UserData2.r - keyY ), 0.5647 * ( u_UserData2.b - keyY ) );
	return c * smoothstep( u_UserData0, u_UserData0 + u_UserData1, distance( chroma, key ) );
}
]],
}
