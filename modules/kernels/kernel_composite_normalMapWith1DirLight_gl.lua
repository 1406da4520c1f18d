-- composite.normalMapWith1DirLight: lights the first paint with one directional light, the
-- second paint being its normal map.

return {
	language = "glsl",
	category = "composite",
	name = "normalMapWith1DirLight",
	uniformData = {
		{ name = "dirLightColor", default = { 1, 1, 1, 1 }, min = 0, max = 1, type = "vec4", index = 0 },
		{ name = "dirLightDirection", default = { 1, 0, 0 }, min = 0, max = 1, type = "vec3", index = 1 },
		{ name = "ambientLightIntensity", default = 0, min = 0, max = 1, type = "scalar", index = 2 },
	},

	vertex = [[
uniform P_COLOR vec4 u_UserData0;
uniform P_DEFAULT vec3 u_UserData1;
uniform P_DEFAULT float u_UserData2;
varying P_COLOR vec3 light;
varying P_DEFAULT vec3 lightDirection;

P_POSITION vec2 VertexKernel( P_POSITION vec2 position )
{
	light = u_UserData0.rgb * u_UserData0.a;
	lightDirection = normalize( u_UserData1 );
	return position;
}
]],

	fragment = [[
uniform P_COLOR vec4 u_UserData0;
uniform P_DEFAULT vec3 u_UserData1;
uniform P_DEFAULT float u_UserData2;
varying P_COLOR vec3 light;
varying P_DEFAULT vec3 lightDirection;

P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_COLOR vec4 base = texture2D( u_FillSampler0, texCoord );
	P_DEFAULT vec3 n = normalize( texture2D( u_FillSampler1, texCoord ).xyz * 2.0 - 1.0 );
	base.rgb *= light * ( max( dot( lightDirection, n ), 0.0 ) + u_UserData2 );
	return base * v_ColorScale;
}
]],
}
