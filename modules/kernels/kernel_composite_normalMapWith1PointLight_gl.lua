-- composite.normalMapWith1PointLight: lights the first paint with one point light, the
-- second paint being its normal map.

return {
	language = "glsl",
	category = "composite",
	name = "normalMapWith1PointLight",
	uniformData = {
		{ name = "pointLightColor", default = { 1, 1, 1, 1 }, min = 0, max = 1, type = "vec4", index = 0 },
		{ name = "pointLightPos", default = { 1, 0, 0 }, min = 0, max = 1, type = "vec3", index = 1 },
		{ name = "ambientLightIntensity", default = 0, min = 0, max = 1, type = "scalar", index = 2 },
		{ name = "attenuationFactors", default = { 0.4, 3, 20 }, min = 0, max = 99999, type = "vec3", index = 3 },
	},

	vertex = [[
uniform P_COLOR vec4 u_UserData0;
uniform P_DEFAULT vec3 u_UserData1;
uniform P_DEFAULT float u_UserData2;
uniform P_DEFAULT vec3 u_UserData3;
varying P_COLOR vec3 light;

P_POSITION vec2 VertexKernel( P_POSITION vec2 position )
{
	light = u_UserData0.rgb * u_UserData0.a;
	return position;
}
]],

	fragment = [[
uniform P_COLOR vec4 u_UserData0;
uniform P_DEFAULT vec3 u_UserData1;
uniform P_DEFAULT float u_UserData2;
uniform P_DEFAULT vec3 u_UserData3;
varying P_COLOR vec3 light;

P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_COLOR vec4 base = texture2D( u_FillSampler0, texCoord );
	P_DEFAULT vec3 n = normalize( texture2D( u_FillSampler1, texCoord ).xyz * 2.0 - 1.0 );
	P_DEFAULT vec3 l = u_UserData1 - vec3( texCoord, 0.0 );
	P_DEFAULT float d = length( l );
	P_DEFAULT float attenuation = 1.0 / ( u_UserData3.x + u_UserData3.y * d + u_UserData3.z * d * d );
	base.rgb *= light * ( max( dot( normalize( l ), n ), 0.0 ) * attenuation + u_UserData2 );
	return base * v_ColorScale;
}
]],
}
