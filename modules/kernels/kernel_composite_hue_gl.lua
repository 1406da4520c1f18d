-- composite.hue: the blend's hue with the base's saturation and luminosity.

return {
	language = "glsl",
	category = "composite",
	name = "hue",
	vertexData = {
		{ name = "alpha", default = 1, min = 0, max = 1, index = 0 },
	},

	fragment = require("kernel_glsl_nonseparable") .. [[
P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_COLOR vec4 base = texture2D( u_FillSampler0, texCoord );
	P_COLOR vec4 blend = texture2D( u_FillSampler1, texCoord );
	P_COLOR vec4 result = vec4( SetLum( SetSat( blend.rgb, Sat( base.rgb ) ), Lum( base.rgb ) ), base.a );
	return mix( base, result, v_UserData.x ) * v_ColorScale;
}
]],
}
