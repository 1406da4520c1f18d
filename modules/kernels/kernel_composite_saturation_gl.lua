-- composite.saturation: the blend's saturation with the base's hue and luminosity.

return {
	language = "glsl",
	category = "composite",
	name = "saturation",
	vertexData = {
		{ name = "alpha", default = 1, min = 0, max = 1, index = 0 },
	},

	fragment = [[
// The standard non-separable blend modes (luminosity, saturation and the
// clipping into the gamut as compositing standards define them).
P_COLOR float Lum( P_COLOR vec3 c )
{
	return dot( c, vec3( 0.3, 0.59, 0.11 ) );
}

P_COLOR vec3 ClipColor( P_COLOR vec3 c )
{
	P_COLOR float l = Lum( c );
	P_COLOR float n = min( min( c.r, c.g ), c.b );
	P_COLOR float x = max( max( c.r, c.g ), c.b );
	if ( n < 0.0 )
	{
		c = l + ( c - l ) * l / ( l - n );
	}
	if ( x > 1.0 )
	{
		c = l + ( c - l ) * ( 1.0 - l ) / ( x - l );
	}
	return c;
}

P_COLOR vec3 SetLum( P_COLOR vec3 c, P_COLOR float l )
{
	return ClipColor( c + ( l - Lum( c ) ) );
}

P_COLOR float Sat( P_COLOR vec3 c )
{
	return max( max( c.r, c.g ), c.b ) - min( min( c.r, c.g ), c.b );
}

P_COLOR vec3 SetSat( P_COLOR vec3 c, P_COLOR float s )
{
	P_COLOR float n = min( min( c.r, c.g ), c.b );
	P_COLOR float x = max( max( c.r, c.g ), c.b );
	if ( x > n )
	{
		return ( c - n ) * s / ( x - n );
	}
	return vec3( 0.0 );
}

P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord )
{
	P_COLOR vec4 base = texture2D( u_FillSampler0, texCoord );
	P_COLOR vec4 blend = texture2D( u_FillSampler1, texCoord );
	P_COLOR vec4 result = vec4( SetLum( SetSat( base.rgb, Sat( blend.rgb ) ), Lum( base.rgb ) ), base.a );
	return mix( base, result, v_UserData.x ) * v_ColorScale;
}
]],
}
