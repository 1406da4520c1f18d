-- filter.blurHorizontal: one Gaussian pass across: floor(blurSize) / 2 samples
-- each side, weighted by sigma.

return {
	language = "glsl",
	category = "filter",
	name = "blurHorizontal",
	unsupportedPlatforms = { WinPhone = true },
	vertexData = {
		{ name = "blurSize", default = 4, min = 2, max = 128, index = 0 },
		{ name = "sigma", default = 128, min = 2, max = 512, index = 1 },
	},

	fragment = [[
P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_DEFAULT float samples = floor( v_UserData.x ) / 2.0;
	P_DEFAULT float sigma = v_UserData.y;
	P_DEFAULT vec3 g;
	g.x = 1.0 / ( sqrt( 2.0 * 3.14159265 ) * sigma );
	g.y = exp( -0.5 / ( sigma * sigma ) );
	g.z = g.y * g.y;

	P_COLOR vec4 sum = texture2D( u_FillSampler0, texCoord ) * g.x;
	P_DEFAULT float weight = g.x;
	g.xy *= g.yz;
	for ( int i = 1; i <= 64; i++ )
	{
		P_DEFAULT float fi = float( i );
		if ( fi > samples )
		{
			break;
		}
		P_UV vec2 offset = vec2( fi * u_TexelSize.x, 0.0 );
		sum += ( texture2D( u_FillSampler0, texCoord - offset ) + texture2D( u_FillSampler0, texCoord + offset ) ) * g.x;
		weight += 2.0 * g.x;
		g.xy *= g.yz;
	}
	return sum / weight * v_ColorScale;
}
]],
}
