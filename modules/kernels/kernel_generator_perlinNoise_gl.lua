-- generator.perlinNoise: Perlin noise blending color1 into color2.

return {
	language = "glsl",
	category = "generator",
	name = "perlinNoise",
	unsupportedPlatforms = { WinPhone = true },
	uniformData = {
		{ name = "color1", default = { 1, 0, 0, 1 }, type = "vec4", index = 0 },
		{ name = "color2", default = { 0, 0, 1, 1 }, type = "vec4", index = 1 },
		{ name = "scale", default = 8, type = "scalar", index = 2 },
	},

	vertex = [[
uniform P_COLOR vec4 u_UserData0;
uniform P_COLOR vec4 u_UserData1;
uniform P_DEFAULT float u_UserData2;
varying P_COLOR vec4 difference;

P_POSITION vec2 VertexKernel( P_POSITION vec2 position )
{
	difference = u_UserData1 - u_UserData0;
	return position;
}
]],

	fragment = [[
uniform P_COLOR vec4 u_UserData0;
uniform P_COLOR vec4 u_UserData1;
uniform P_DEFAULT float u_UserData2;
varying P_COLOR vec4 difference;

// Classic 2-D Perlin noise, scaled by 2.3.
P_DEFAULT vec4 Mod289( P_DEFAULT vec4 x )
{
	return x - floor( x * ( 1.0 / 289.0 ) ) * 289.0;
}

P_DEFAULT vec4 Permute( P_DEFAULT vec4 x )
{
	return Mod289( ( ( x * 34.0 ) + 1.0 ) * x );
}

P_DEFAULT vec4 TaylorInvSqrt( P_DEFAULT vec4 r )
{
	return 1.79284291400159 - 0.85373472095314 * r;
}

P_DEFAULT vec2 Fade( P_DEFAULT vec2 t )
{
	return t * t * t * ( t * ( t * 6.0 - 15.0 ) + 10.0 );
}

P_DEFAULT float ClassicNoise( P_DEFAULT vec2 P )
{
	P_DEFAULT vec4 Pi = floor( P.xyxy ) + vec4( 0.0, 0.0, 1.0, 1.0 );
	P_DEFAULT vec4 Pf = fract( P.xyxy ) - vec4( 0.0, 0.0, 1.0, 1.0 );
	Pi = Mod289( Pi );
	P_DEFAULT vec4 ix = Pi.xzxz;
	P_DEFAULT vec4 iy = Pi.yyww;
	P_DEFAULT vec4 fx = Pf.xzxz;
	P_DEFAULT vec4 fy = Pf.yyww;
	P_DEFAULT vec4 i = Permute( Permute( ix ) + iy );
	P_DEFAULT vec4 gx = fract( i * ( 1.0 / 41.0 ) ) * 2.0 - 1.0;
	P_DEFAULT vec4 gy = abs( gx ) - 0.5;
	P_DEFAULT vec4 tx = floor( gx + 0.5 );
	gx = gx - tx;
	P_DEFAULT vec2 g00 = vec2( gx.x, gy.x );
	P_DEFAULT vec2 g10 = vec2( gx.y, gy.y );
	P_DEFAULT vec2 g01 = vec2( gx.z, gy.z );
	P_DEFAULT vec2 g11 = vec2( gx.w, gy.w );
	P_DEFAULT vec4 norm = TaylorInvSqrt( vec4( dot( g00, g00 ), dot( g01, g01 ), dot( g10, g10 ), dot( g11, g11 ) ) );
	g00 *= norm.x;
	g01 *= norm.y;
	g10 *= norm.z;
	g11 *= norm.w;
	P_DEFAULT float n00 = dot( g00, vec2( fx.x, fy.x ) );
	P_DEFAULT float n10 = dot( g10, vec2( fx.y, fy.y ) );
	P_DEFAULT float n01 = dot( g01, vec2( fx.z, fy.z ) );
	P_DEFAULT float n11 = dot( g11, vec2( fx.w, fy.w ) );
	P_DEFAULT vec2 fadeXY = Fade( Pf.xy );
	P_DEFAULT vec2 nx = mix( vec2( n00, n01 ), vec2( n10, n11 ), fadeXY.x );
	return 2.3 * mix( nx.x, nx.y, fadeXY.y );
}

P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_DEFAULT float n = ( ClassicNoise( texCoord * u_UserData2 ) + 1.0 ) / 2.0;
	return ( u_UserData0 + difference * n ) * v_ColorScale;
}
]],
}
