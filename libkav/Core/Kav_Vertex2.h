#ifndef Kav_Vertex2_H
#define Kav_Vertex2_H

namespace Kav
{

struct Vertex2
{
		float x;
		float y;
};

extern const Vertex2 kVertex2Zero;

} // namespace Kav

// Whole-array operations; a count of 0 or less does nothing.
void Kav_TranslateVertices(Kav::Vertex2* vertices, int count, float dx, float dy);
void Kav_ScaleVertices(Kav::Vertex2* vertices, int count, float sx, float sy);
void Kav_ScaleAndTranslateVertices(Kav::Vertex2* vertices, int count, float sx, float sy, float dx, float dy);

// Moves each of four corners one unit away from the quad's centre.
void Kav_OutsetQuad(Kav::Vertex2 out[4], const Kav::Vertex2 quad[4]);

#endif
