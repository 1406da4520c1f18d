-- The shell every effect is compiled into: it declares the attributes,
-- uniforms, varyings, samplers and Orvane* macros that kernels are written
-- against, and calls the kernel's VertexKernel and FragmentKernel. The
-- renderer puts the precision defines (P_DEFAULT ... P_COLOR),
-- FRAGMENT_SHADER_SUPPORTS_HIGHP and MASK_COUNT in front of it,
-- ORVANE_VERTEX_MASK for draws whose innermost mask comes with its matrix
-- on each vertex (a_MaskMatrix, which the renderer writes beside the
-- vertices it batches, so that objects masked alike share draws), and
-- ORVANE_COLOR_SCALE_ONE in front of the fragment half for draws whose
-- vertices are all opaque white, and ORVANE_DEFAULT_KERNEL in front of the
-- programs of the default kernel.

-- Whether the program is the default kernel drawn through one mask where
-- the GPU has 32-bit floats: both halves then pass and compute its colour in
-- them (see the fragment half).
local defaultKernelHighp = "#if MASK_COUNT == 1 && defined( ORVANE_DEFAULT_KERNEL ) && FRAGMENT_SHADER_SUPPORTS_HIGHP\n"

local vertex = defaultKernelHighp .. [[
#undef P_COLOR
#define P_COLOR highp
#endif
attribute vec2 a_Position;
attribute vec3 a_TexCoord;
attribute vec4 a_ColorScale;
attribute vec4 a_UserData;
#ifdef ORVANE_VERTEX_MASK
attribute P_POSITION mat3 a_MaskMatrix;
#endif

uniform P_DEFAULT float u_TotalTime;
uniform P_DEFAULT float u_DeltaTime;
uniform P_UV vec4 u_TexelSize;
uniform P_POSITION vec2 u_ContentScale;
uniform P_POSITION mat4 u_ViewProjectionMatrix;

#if MASK_COUNT > 0
uniform P_POSITION mat3 u_MaskMatrix0;
#endif
#if MASK_COUNT > 1
uniform P_POSITION mat3 u_MaskMatrix1;
#endif
#if MASK_COUNT > 2
uniform P_POSITION mat3 u_MaskMatrix2;
#endif

#define OrvaneVertexUserData a_UserData
#define OrvaneTexCoord a_TexCoord.xy
#define OrvaneTotalTime u_TotalTime
#define OrvaneDeltaTime u_DeltaTime
#define OrvaneTexelSize u_TexelSize
#define OrvaneContentScale u_ContentScale

varying P_POSITION vec2 v_Position;
varying P_UV vec2 v_TexCoord;
#ifdef TEX_COORD_Z
varying P_UV float v_TexCoordZ;
#endif
varying P_COLOR vec4 v_ColorScale;
varying P_DEFAULT vec4 v_UserData;

#if MASK_COUNT > 0
varying P_UV vec2 v_MaskUV0;
#endif
#if MASK_COUNT > 1
varying P_UV vec2 v_MaskUV1;
#endif
#if MASK_COUNT > 2
varying P_UV vec2 v_MaskUV2;
#endif

#ifndef Kav_WEBGL_ENV
P_POSITION vec2 VertexKernel( P_POSITION vec2 position );
#else
%s
#endif

void main()
{
	v_TexCoord = a_TexCoord.xy;
#ifdef TEX_COORD_Z
	v_TexCoordZ = a_TexCoord.z;
#endif
	v_ColorScale = a_ColorScale;
	v_UserData = a_UserData;

	P_POSITION vec2 position = VertexKernel( a_Position );

#if MASK_COUNT == 1 && defined( ORVANE_VERTEX_MASK )
	v_MaskUV0 = ( a_MaskMatrix * vec3( position, 1.0 ) ).xy;
#elif MASK_COUNT > 0
	v_MaskUV0 = ( u_MaskMatrix0 * vec3( position, 1.0 ) ).xy;
#endif
#if MASK_COUNT == 2 && defined( ORVANE_VERTEX_MASK )
	v_MaskUV1 = ( a_MaskMatrix * vec3( position, 1.0 ) ).xy;
#elif MASK_COUNT > 1
	v_MaskUV1 = ( u_MaskMatrix1 * vec3( position, 1.0 ) ).xy;
#endif
#if MASK_COUNT == 3 && defined( ORVANE_VERTEX_MASK )
	v_MaskUV2 = ( a_MaskMatrix * vec3( position, 1.0 ) ).xy;
#elif MASK_COUNT > 2
	v_MaskUV2 = ( u_MaskMatrix2 * vec3( position, 1.0 ) ).xy;
#endif

	gl_Position = u_ViewProjectionMatrix * vec4( position, 0.0, 1.0 );
}
]]

-- Kernels declare locals without a precision, so the fragment stage needs a
-- default one: high where the GPU has it.
local fragment = [[
#if FRAGMENT_SHADER_SUPPORTS_HIGHP
precision highp float;
#else
precision mediump float;
#endif

// The default kernel drawn through one mask computes its colour and reads
// its fill and mask in 32-bit floats where the GPU has them: the software
// driver then draws such an image (a rectangle of two textures) on its fast
// spans. Every other program keeps the precisions it was given (samplers are
// lowp unless given).
]] .. defaultKernelHighp .. [[
#undef P_COLOR
#define P_COLOR highp
#define P_SAMPLER highp
#else
#define P_SAMPLER
#endif
uniform P_SAMPLER sampler2D u_FillSampler0;
uniform P_SAMPLER sampler2D u_FillSampler1;

uniform P_DEFAULT float u_TotalTime;
uniform P_DEFAULT float u_DeltaTime;
uniform P_UV vec4 u_TexelSize;
uniform P_POSITION vec2 u_ContentScale;

varying P_POSITION vec2 v_Position;
varying P_UV vec2 v_TexCoord;
#ifdef TEX_COORD_Z
varying P_UV float v_TexCoordZ;
#endif
#ifdef ORVANE_COLOR_SCALE_ONE
// Every vertex of the draw is opaque white.
#define v_ColorScale vec4( 1.0 )
#else
varying P_COLOR vec4 v_ColorScale;
#endif
varying P_DEFAULT vec4 v_UserData;

#define OrvaneColorScale( color ) ( (color) * v_ColorScale )
#define OrvaneVertexUserData v_UserData
#define OrvaneTotalTime u_TotalTime
#define OrvaneDeltaTime u_DeltaTime
#define OrvaneTexelSize u_TexelSize
#define OrvaneContentScale u_ContentScale
#define OrvaneSampler0 u_FillSampler0
#define OrvaneSampler1 u_FillSampler1

#if MASK_COUNT > 0
uniform P_SAMPLER sampler2D u_MaskSampler0;
varying P_UV vec2 v_MaskUV0;
#endif
#if MASK_COUNT > 1
uniform P_SAMPLER sampler2D u_MaskSampler1;
varying P_UV vec2 v_MaskUV1;
#endif
#if MASK_COUNT > 2
uniform P_SAMPLER sampler2D u_MaskSampler2;
varying P_UV vec2 v_MaskUV2;
#endif

#ifndef Kav_WEBGL_ENV
P_COLOR vec4 FragmentKernel( P_UV vec2 texCoord );
#else
%s
#endif

void main()
{
#ifdef TEX_COORD_Z
	P_COLOR vec4 result = FragmentKernel( v_TexCoord.xy / v_TexCoordZ );
#else
	P_COLOR vec4 result = FragmentKernel( v_TexCoord );
#endif

#if MASK_COUNT > 0
	result *= texture2D( u_MaskSampler0, v_MaskUV0 ).r;
#endif
#if MASK_COUNT > 1
	result *= texture2D( u_MaskSampler1, v_MaskUV1 ).r;
#endif
#if MASK_COUNT > 2
	result *= texture2D( u_MaskSampler2, v_MaskUV2 ).r;
#endif

	gl_FragColor = result;
}
]]

return {
	language = "glsl",
	category = "default",
	name = "default",
	vertex = vertex,
	fragment = fragment,
}
