#ifndef Kav_Transform_H
#define Kav_Transform_H

#include "Kav_Matrix.h"

#include <stdint.h>

namespace Kav
{

// Position, rotation (degrees, clockwise on screen) and scale of a display
// object, with the matrix built from them cached until the next change.
class Transform
{
	public:
		enum Property
		{
			kOriginX = 0,
			kOriginY,
			kScaleX,
			kScaleY,
			kRotation,
		};

	public:
		Transform();
		~Transform();

		Transform(const Transform&) = delete;
		Transform& operator=(const Transform&) = delete;

	public:
		bool IsIdentity() const;
		void Invalidate() { fFlags &= ~kIsValidFlag; }
		bool IsValid() const { return (fFlags & kIsValidFlag) != 0; }

		void Translate(float dx, float dy);
		void Rotate(float deltaDegrees);
		void Scale(bool replace, float sx, float sy);

		void SetProperty(int kind, float value);
		float GetProperty(int kind) const;

		float GetX() const { return fX; }
		float GetY() const { return fY; }
		float GetRotation() const { return fRotation; }
		float GetXScale() const { return fXScale; }
		float GetYScale() const { return fYScale; }

		void SetPositionRelativeToAnchor(bool value);
		bool IsPositionRelativeToAnchor() const { return (fFlags & kRelativeToAnchorFlag) != 0; }

		// Takes ownership; null removes the extra matrix.
		void SetExtraMatrix(Matrix* matrix);
		const Matrix* GetExtraMatrix() const;

		void SetIdentity();

		const Matrix& GetMatrix(const Vertex2* anchorOffset);
		void GetMatrixAboutPivot(const Vertex2* pivot, Matrix& out) const;

	private:
		enum
		{
			kIsValidFlag = 0x1,
			kRelativeToAnchorFlag = 0x2,
			kFlagsMask = 0x3,
		};

		void DeleteExtraMatrix();

	private:
		Matrix fMatrix;
		float fX;
		float fY;
		float fRotation;
		float fXScale;
		float fYScale;
		uintptr_t fFlags;
};

} // namespace Kav

#endif
