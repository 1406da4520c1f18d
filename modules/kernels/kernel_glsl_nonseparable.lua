-- GLSL shared by the non-separable composites (color, hue, luminosity,
-- saturation): required by their kernels, not an effect of its own.

return [[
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
]]
