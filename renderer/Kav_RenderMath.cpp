/*
 * Builds and applies the column-major matrices that take content to clip space and on to window
 * pixels, and wraps the clock used for render statistics. The 3x3 and 4x4 entry points share one
 * loop each for products and for vectors, with the size passed in. Callers own all the arrays, and
 * nothing is kept between calls.
 */
#include "Kav_RenderMath.h"

#include "Kav_Time.h"

#include <math.h>
#include <string.h>

namespace Kav
{

void
Translation3x3(float tx, float ty, float* out)
{
	memset(out, 0, 9 * sizeof(float));
	out[0] = out[4] = out[8] = 1.0f;
	// Elements 6 and 7 are the third column, so they count only as far as the vector's third
	// component: (2, 3, 1) moved by (10, 20) gives (12, 23, 1).
	out[6] = tx;
	out[7] = ty;
}

void
Scale3x3(float sx, float sy, float* out)
{
	memset(out, 0, 9 * sizeof(float));
	out[0] = sx;
	out[4] = sy;
	out[8] = 1.0f;
}

void
Rotation3x3(float degrees, float* out)
{
	float radians = float(degrees * 3.141592653589793 / 180.0);
	float c = cosf(radians);
	float s = sinf(radians);
	memset(out, 0, 9 * sizeof(float));
	// At 90 degrees c is about 0 and s is 1, so (1, 0) turns to (0, 1).
	out[0] = c;
	out[1] = s;
	out[3] = -s;
	out[4] = c;
	out[8] = 1.0f;
}

static void
Multiply(const float* a, const float* b, float* out, int n)
{
	for (int column = 0; column < n; column++)
	{
		for (int row = 0; row < n; row++)
		{
			float sum = 0.0f;
			for (int k = 0; k < n; k++)
			{
				sum += a[k * n + row] * b[column * n + k];
			}
			// Cells are written while a and b are still being read, which is why out may not share
			// their memory.
			out[column * n + row] = sum;
		}
	}
}

void
Multiply3x3(const float* a, const float* b, float* out)
{
	Multiply(a, b, out, 3);
}

void
Multiply4x4(const float* a, const float* b, float* out)
{
	Multiply(a, b, out, 4);
}

static void
MultiplyVec(const float* v, const float* m, float* out, int n)
{
	// The copy lets out be v, as ContentToWindow does; four floats are enough for both sizes.
	float in[4];
	memcpy(in, v, n * sizeof(float));
	for (int row = 0; row < n; row++)
	{
		float sum = 0.0f;
		for (int j = 0; j < n; j++)
		{
			sum += m[j * n + row] * in[j];
		}
		out[row] = sum;
	}
}

void
MultiplyVec3Mat3(const float* v, const float* m, float* out)
{
	MultiplyVec(v, m, out, 3);
}

void
MultiplyVec4Mat4(const float* v, const float* m, float* out)
{
	MultiplyVec(v, m, out, 4);
}

// Divides by w, then maps -1..1 to 0..size: x = 0.5 in a width of 200 gives 150. The caller must
// pass a w other than 0 and add the viewport's origin itself.
void
ClipToWindow(const float* clip, int width, int height, float* out)
{
	float x = clip[0] / clip[3];
	float y = clip[1] / clip[3];
	out[0] = (x * 0.5f + 0.5f) * width;
	out[1] = (y * 0.5f + 0.5f) * height;
}

static void
Normalize(float* v)
{
	float length = sqrtf(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
	// A zero vector stays zero instead of becoming NaN.
	if (length > 0.0f)
	{
		v[0] /= length;
		v[1] /= length;
		v[2] /= length;
	}
}

static void
Cross(const float* a, const float* b, float* out)
{
	out[0] = a[1] * b[2] - a[2] * b[1];
	out[1] = a[2] * b[0] - a[0] * b[2];
	out[2] = a[0] * b[1] - a[1] * b[0];
}

static float
Dot(const float* a, const float* b)
{
	return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The rows are the camera's right, up and backward axes, and the last column moves the eye to the
// origin. The view direction must be neither zero nor parallel to up, or the cross product leaves
// no right axis.
void
CreateViewMatrix(float eyeX, float eyeY, float eyeZ, float centerX, float centerY, float centerZ, float upX, float upY, float upZ, float* out)
{
	float eye[3] = { eyeX, eyeY, eyeZ };
	float f[3] = { centerX - eyeX, centerY - eyeY, centerZ - eyeZ };
	float up[3] = { upX, upY, upZ };
	Normalize(f);
	Normalize(up);
	float s[3];
	Cross(f, up, s);
	Normalize(s);
	float u[3];
	Cross(s, f, u);

	out[0] = s[0];
	out[4] = s[1];
	out[8] = s[2];
	out[1] = u[0];
	out[5] = u[1];
	out[9] = u[2];
	out[2] = -f[0];
	out[6] = -f[1];
	out[10] = -f[2];
	out[3] = out[7] = out[11] = 0.0f;
	out[12] = -Dot(s, eye);
	out[13] = -Dot(u, eye);
	out[14] = Dot(f, eye);
	out[15] = 1.0f;
}

// Opposite bounds must differ. With left 0 and right 320, x is scaled by 0.00625 and shifted by
// -1, so 320 lands on 1.
void
CreateOrthoMatrix(float left, float right, float bottom, float top, float zNear, float zFar, float* out)
{
	memset(out, 0, 16 * sizeof(float));
	out[0] = 2.0f / (right - left);
	out[5] = 2.0f / (top - bottom);
	out[10] = -2.0f / (zFar - zNear);
	out[12] = -(right + left) / (right - left);
	out[13] = -(top + bottom) / (top - bottom);
	out[14] = -(zFar + zNear) / (zFar - zNear);
	out[15] = 1.0f;
}

// The angle is in radians, unlike Rotation3x3.
void
CreatePerspectiveMatrix(float fovy, float aspect, float zNear, float zFar, float* out)
{
	float t = tanf(fovy * 0.5f);
	memset(out, 0, 16 * sizeof(float));
	out[0] = 1.0f / (t * aspect);
	out[5] = 1.0f / t;
	out[10] = -(zFar + zNear) / (zFar - zNear);
	// Makes w equal to -z, so the later divide shrinks distant points; element 15 must stay 0 for
	// this.
	out[11] = -1.0f;
	out[14] = -2.0f * zFar * zNear / (zFar - zNear);
}

} // namespace Kav

uint64_t
Kav_GetPreciseAbsoluteTime()
{
	return Kav_GetAbsoluteTime();
}

// Pass a difference of ticks, not a raw time: a float keeps about 24 significant bits, so large
// values lose their small steps.
float
Kav_PreciseAbsoluteToMilliseconds(uint64_t ticks)
{
	return float(Kav_AbsoluteToMilliseconds(ticks));
}

float
Kav_PreciseAbsoluteToMicroseconds(uint64_t ticks)
{
	return float(Kav_AbsoluteToMicroseconds(ticks));
}
