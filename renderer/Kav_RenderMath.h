#ifndef Kav_RenderMath_H
#define Kav_RenderMath_H

#include <stdint.h>

// Matrices are arrays of floats in column-major order, element
// [column x size + row], the layout GL expects.
namespace Kav
{

void Translation3x3(float tx, float ty, float* out);
void Scale3x3(float sx, float sy, float* out);
// Counter-clockwise, in degrees.
void Rotation3x3(float degrees, float* out);

// out := a x b; out must not overlap either input.
void Multiply3x3(const float* a, const float* b, float* out);
void Multiply4x4(const float* a, const float* b, float* out);

// The matrix applied to a column vector; out may be v.
void MultiplyVec3Mat3(const float* v, const float* m, float* out);
void MultiplyVec4Mat4(const float* v, const float* m, float* out);

void ClipToWindow(const float* clip, int width, int height, float* out);

void CreateViewMatrix(float eyeX, float eyeY, float eyeZ, float centerX, float centerY, float centerZ, float upX, float upY, float upZ, float* out);
void CreateOrthoMatrix(float left, float right, float bottom, float top, float zNear, float zFar, float* out);
void CreatePerspectiveMatrix(float fovy, float aspect, float zNear, float zFar, float* out);

} // namespace Kav

// The render statistics' clock.
uint64_t Kav_GetPreciseAbsoluteTime();
// Whole milliseconds (microseconds) of a tick difference.
float Kav_PreciseAbsoluteToMilliseconds(uint64_t ticks);
float Kav_PreciseAbsoluteToMicroseconds(uint64_t ticks);

#endif
