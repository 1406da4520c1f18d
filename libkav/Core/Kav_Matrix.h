#ifndef Kav_Matrix_H
#define Kav_Matrix_H

#include "Kav_Rect.h"
#include "Kav_Vertex2.h"

namespace Kav
{

class Geometry;

// 2-D affine transform {a, b, tx, c, d, ty}: (x, y) maps to
// (a x + b y + tx, c x + d y + ty). The identity is marked by a = +infinity
// and costs no arithmetic; an operation that must produce an explicit matrix
// from it first writes {1, 0, 0, 0, 1, 0}.
class Matrix
{
	public:
		enum
		{
			kA,
			kB,
			kTx,
			kC,
			kD,
			kTy,
			kNumElements
		};

		static const float kEpsilon;

	public:
		Matrix() { SetIdentity(); }
		Matrix(float a, float b, float tx, float c, float d, float ty);
		Matrix(const Matrix& rhs);
		Matrix& operator=(const Matrix& rhs);

	public:
		void SetIdentity();
		bool IsIdentity() const;

		// Each operation acts after the current transform.
		void Translate(float dx, float dy);
		void Scale(float sx, float sy);
		void Rotate(float degrees);

		// This becomes other applied after this.
		void Concat(const Matrix& other);
		// This becomes this applied after other.
		void Prepend(const Matrix& other);

		// All zeros when there is no inverse.
		void Invert(Matrix& out) const;

		void Apply(Vertex2& point) const;
		void Apply(Vertex2* points, int count) const;
		void Apply(Rect& rect) const;
		// Defined beside Kav::Geometry: maps the position of each used vertex.
		void Apply(Geometry& geometry) const;
		void ApplyTranslation(Vertex2& point) const;
		void ApplyXScale(float& value) const;

		bool operator==(const Matrix& rhs) const;
		bool operator!=(const Matrix& rhs) const { return !(*this == rhs); }

		// Column-major; the identity gives the identity.
		void ToGLMatrix4x4(float out[16]) const;
		void ToGLMatrix3x3(float out[9]) const;

		const float* GetElements() const { return fElements; }
		float operator[](int index) const { return fElements[index]; }

	private:
		void MakeExplicit();

	private:
		float fElements[kNumElements];
};

} // namespace Kav

#endif
