-- composite.hardMix: vivid light, then each channel to 0 or 1.

return {
	language = "glsl",
	category = "composite",
	name = "hardMix",
	vertexData = {
		{ name = "alpha", default = 1, min = 0, max = 1, index = 0 },
	},

	fragment = [[
P_COLOR vec4 ColorBurn( P_COLOR vec4 base, P_COLOR vec4 blend )
{
	return 1.0 - ( 1.0 - base ) / blend;
}

P_COLOR vec4 ColorDodge( P_COLOR vec4 base, P_COLOR vec4 blend )
{
	return base / ( 1.0 - blend );
}

P_COLOR vec4 VividLight( P_COLOR vec4 base, P_COLOR vec4 blend )
{
	return dot( blend, vec4( 0.2125, 0.7154, 0.0721, 1.0 ) ) <= 0.5 ? ColorBurn( base, 2.0 * blend ) : ColorDodge( base, 2.0 * ( blend - 0.5 ) );
}

P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_COLOR vec4 base = texture2D( u_FillSampler0, texCoord );
	P_COLOR vec4 blend = texture2D( u_FillSampler1, texCoord );
	P_COLOR vec4 result = step( 0.5, VividLight( base, blend ) );
	return mix( base, result, v_UserData.x ) * v_ColorScale;
}
]],
}
