-- filter.grayscale: the luminance on every colour channel.

return {
	language = "glsl",
	category = "filter",
	name = "grayscale",

	fragment = [[
P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_COLOR vec4 c = texture2D( u_FillSampler0, texCoord ) * v_ColorScale;
	P_COLOR float l = dot( c.rgb, vec3( 0.2125, 0.7154, 0.0721 ) );
	return vec4( l, l, l, c.a );
}
]],
}
