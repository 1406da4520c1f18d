-- filter.duotone: maps luminance onto a blend from the dark to the light colour.

return {
	language = "glsl",
	category = "filter",
	name = "duotone",
	uniformData = {
		{ name = "darkColor", default = { 0, 0, 0.5, 1 }, type = "vec4", index = 0 },
		{ name = "lightColor", default = { 1, 0, 0, 1 }, type = "vec4", index = 1 },
	},

	fragment = [[
uniform P_COLOR vec4 u_UserData0;
uniform P_COLOR vec4 u_UserData1;

P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_COLOR vec4 c = texture2D( u_FillSampler0, texCoord ) * v_ColorScale;
	P_COLOR vec3 rgb = mix( u_UserData0.rgb, u_UserData1.rgb, dot( c.rgb, vec3( 0.2125, 0.7154, 0.0721 ) ) ) * c.a;
	return vec4( rgb, c.a );
}
]],
}
