/*
 * Checks the renderer's resource classes and matrix helpers on the CPU, with no GL context and no
 * renderer. The tests build geometries, textures, uniforms and programs directly, mostly with a
 * NULL allocator, and pin down sizes, growth, ownership and the answers to bad input. The geometry
 * pool tests depend on call order, since each Swap() changes which set of geometries GetOrCreate()
 * draws from. The last test works its matrices out by hand, which fixes the storage order and the
 * multiplication order.
 */
#include "Kav_CPUResource.h"
#include "Kav_Geometry.h"
#include "Kav_GeometryPool.h"
#include "Kav_MCPUResourceObserver.h"
#include "Kav_Program.h"
#include "Kav_ProgramFactory.h"
#include "Kav_ProgramHeader.h"
#include "Kav_RenderMath.h"
#include "Kav_TextureBitmap.h"
#include "Kav_TextureVolatile.h"
#include "Kav_Uniform.h"
#include "Kav_VideoTexture.h"

#include <gtest/gtest.h>

#include <math.h>
#include <set>
#include <string>
#include <thread>

using namespace Kav;

namespace
{

Geometry::Vertex
MakeVertex(float x, float y)
{
	Geometry::Vertex v;
	// Zeroed first so that the fields SetPos(x, y) does not receive have a known value.
	v.Zero();
	v.SetPos(x, y);
	return v;
}

struct CountingObserver : MCPUResourceObserver
{
		// Mirrors the attach and detach notifications, so its size is the number of resources
		// currently registered.
		std::set<CPUResource*> tracked;
		virtual void ReleaseGPUResources() {}
		virtual void AttachResource(CPUResource* resource) { tracked.insert(resource); }
		virtual void DetachResource(CPUResource* resource) { tracked.erase(resource); }
};

} // namespace

TEST(CPUResource, ObserverAndTypeNames)
{
	// Declared outside the inner block so that the observers outlive the uniform, whose
	// destruction has to reach the first one.
	CountingObserver first, second;
	{
		Uniform uniform(NULL, Uniform::kScalar);
		uniform.AttachObserver(&first);
		// The first observer stays: a second attach neither replaces it nor notifies the newcomer.
		uniform.AttachObserver(&second);
		EXPECT_EQ(&first, uniform.GetObserver());
		EXPECT_EQ(1u, first.tracked.size());
		EXPECT_TRUE(second.tracked.empty());
		// Never drawn: nothing to update.
		uniform.Invalidate();
	}
	EXPECT_TRUE(first.tracked.empty());

	EXPECT_STREQ("fbo", CPUResource::StringForType(CPUResource::kFrameBufferObject));
	EXPECT_STREQ("uniform", CPUResource::StringForType(CPUResource::kUniform));
	// A type without a name gives NULL, so callers must check before printing it.
	EXPECT_EQ(NULL, CPUResource::StringForType(CPUResource::kVideoTexture));
}

TEST(Geometry, ResizeAppendAndCopy)
{
	Geometry geometry(NULL, Geometry::kTriangleStrip, 4, 0, false);
	for (int i = 0; i < 4; i++)
	{
		geometry.Append(MakeVertex(float(i), 0));
	}
	EXPECT_EQ(4u, geometry.GetVerticesAllocated());
	// The fifth vertex finds four slots full and doubles the allocation to eight, keeping the
	// earlier vertices.
	geometry.Append(MakeVertex(4, 0));
	EXPECT_EQ(8u, geometry.GetVerticesAllocated());
	EXPECT_EQ(5u, geometry.GetVerticesUsed());
	EXPECT_EQ(3.0f, geometry.GetVertexData()[3].x);

	Geometry copy(geometry);
	EXPECT_EQ(5u, copy.GetVerticesUsed());
	EXPECT_NE(geometry.GetVertexData(), copy.GetVertexData());
	EXPECT_EQ(4.0f, copy.GetVertexData()[4].x);
	// The copy has its own vertex storage and starts without a GPU resource, so the two never
	// share one.
	EXPECT_EQ(NULL, copy.GetGPUResource());

	// Shrinking with true keeps the leading vertices and cuts the used count from 5 to 2.
	geometry.Resize(2, true);
	EXPECT_EQ(2u, geometry.GetVerticesUsed());
	EXPECT_EQ(1.0f, geometry.GetVertexData()[1].x);
	EXPECT_EQ(NULL, geometry.GetIndexData());

	Geometry empty(NULL, Geometry::kTriangles, 0, 0, false);
	EXPECT_EQ(NULL, empty.GetVertexData());
	// Doubling zero would stay zero, so growth from an empty geometry has to yield at least one
	// slot.
	empty.Append(MakeVertex(7, 7));
	EXPECT_EQ(1u, empty.GetVerticesAllocated());
	EXPECT_EQ(7.0f, empty.GetVertexData()[0].y);
}

// The vertices share the header's block until the geometry grows; each
// block is freed once (the sanitizer build checks).
TEST(Geometry, VerticesInTheHeadersBlockMoveOutWhenItGrows)
{
	Geometry* fixed = Geometry::NewWithVertices(NULL, Geometry::kTriangleStrip, 4, false);
	EXPECT_EQ(4u, fixed->GetVerticesAllocated());
	// The vertex array begins directly behind the object, at sizeof(Geometry) bytes from its
	// start.
	EXPECT_EQ(reinterpret_cast<const char*>(fixed) + sizeof(Geometry), reinterpret_cast<const char*>(fixed->GetVertexData()));
	for (int i = 0; i < 4; i++)
	{
		fixed->Append(MakeVertex(float(i), 1));
	}
	// Copying must not inherit the position inside the block: the copy's vertices live elsewhere.
	Geometry copy(*fixed);
	EXPECT_NE(fixed->GetVertexData(), copy.GetVertexData());
	EXPECT_EQ(3.0f, copy.GetVertexData()[3].x);
	delete fixed;

	Geometry* grown = Geometry::NewWithVertices(NULL, Geometry::kTriangleStrip, 4, false);
	for (int i = 0; i < 5; i++)
	{
		// The fifth append exceeds the four built-in slots, so all the vertices move to a separate
		// array of eight.
		grown->Append(MakeVertex(float(i), 2));
	}
	EXPECT_EQ(8u, grown->GetVerticesAllocated());
	EXPECT_EQ(3.0f, grown->GetVertexData()[3].x);
	EXPECT_EQ(4.0f, grown->GetVertexData()[4].x);
	// By now the vertices are in their own array, so this resize replaces that array and leaves
	// the header's block alone.
	grown->Resize(2, 0, false);
	EXPECT_EQ(2u, grown->GetVerticesAllocated());
	delete grown;

	Geometry* empty = Geometry::NewWithVertices(NULL, Geometry::kTriangles, 0, false);
	EXPECT_EQ(NULL, empty->GetVertexData());
	empty->Append(MakeVertex(7, 7));
	EXPECT_EQ(7.0f, empty->GetVertexData()[0].y);
	delete empty;
}

TEST(Geometry, VertexLayoutIsTheGLLayout)
{
	// Three floats for position end at 12, three for texture coordinates at 24, four color bytes
	// at 28, and the remaining 16 bytes start at ux. Changing the struct means changing the
	// attribute offsets given to GL as well.
	EXPECT_EQ(44u, sizeof(Geometry::Vertex));
	EXPECT_EQ(0u, offsetof(Geometry::Vertex, x));
	EXPECT_EQ(12u, offsetof(Geometry::Vertex, u));
	EXPECT_EQ(24u, offsetof(Geometry::Vertex, rs));
	EXPECT_EQ(28u, offsetof(Geometry::Vertex, ux));

	Geometry::Vertex v[2];
	// Channels are scaled by 255 and truncated, not rounded: 0.5 gives 127.5 and so 127, 0.999
	// gives 254.7 and so 254.
	Geometry::Vertex::SetColor(2, v, 1.0f, 0.5f, 0.0f, 0.999f);
	EXPECT_EQ(255, v[1].rs);
	EXPECT_EQ(127, v[1].gs);
	EXPECT_EQ(0, v[1].bs);
	EXPECT_EQ(254, v[1].as);
}

TEST(Geometry, HitTestByMode)
{
	Geometry triangle(NULL, Geometry::kTriangles, 3, 0, false);
	triangle.Append(MakeVertex(0, 0));
	triangle.Append(MakeVertex(1, 0));
	triangle.Append(MakeVertex(0, 1));
	EXPECT_TRUE(triangle.HitTest(0.25f, 0.25f));
	// The point lies exactly on the slanted edge, where x + y = 1, and edges count as inside; 0.6
	// + 0.6 = 1.2 is beyond it.
	EXPECT_TRUE(triangle.HitTest(0.5f, 0.5f));
	EXPECT_FALSE(triangle.HitTest(0.6f, 0.6f));

	Geometry indexed(NULL, Geometry::kIndexedTriangles, 3, 6, false);
	indexed.Append(MakeVertex(0, 0));
	indexed.Append(MakeVertex(1, 0));
	indexed.Append(MakeVertex(0, 1));
	// Index 7 is outside the three vertices, so the first triangle must be skipped without a read
	// past the array. Only the second, 0 1 2, can be hit.
	uint16_t indices[6] = { 0, 1, 7, 0, 1, 2 };
	memcpy(indexed.GetIndexData(), indices, sizeof(indices));
	// With three indices in use only the invalid triangle is considered; raising the count to six
	// brings in the valid one.
	indexed.SetIndicesUsed(3);
	EXPECT_FALSE(indexed.HitTest(0.25f, 0.25f));
	indexed.SetIndicesUsed(6);
	EXPECT_TRUE(indexed.HitTest(0.25f, 0.25f));

	Geometry strip(NULL, Geometry::kTriangleStrip, 4, 0, false);
	strip.Append(MakeVertex(0, 0));
	strip.Append(MakeVertex(0, 1));
	strip.Append(MakeVertex(1, 0));
	strip.Append(MakeVertex(1, 1));
	// Only the strip's second triangle covers this point, since x + y = 1.8 is past the shared
	// diagonal.
	EXPECT_TRUE(strip.HitTest(0.9f, 0.9f));
	EXPECT_FALSE(strip.HitTest(1.1f, 0.5f));
}

TEST(Geometry, PerVertexColors)
{
	Array<uint32_t> colors(NULL), later(NULL);
	Geometry geometry(NULL, Geometry::kTriangleStrip, 4, 0, false);
	EXPECT_EQ(NULL, geometry.GetPerVertexColorData());
	// Without an attached array there is nowhere to store a color, so the call reports false.
	EXPECT_FALSE(geometry.SetVertexColor(0, 0x11223344));

	// Attaching with a count sizes the array to it and fills it with opaque white.
	geometry.AttachPerVertexColors(&colors, 3);
	ASSERT_EQ(3, colors.Length());
	EXPECT_EQ(0xFFFFFFFFu, colors[2]);
	EXPECT_TRUE(geometry.SetVertexColor(1, 0x11223344));
	// True means the stored color changed, so repeating the same value reports false, as does
	// index 3 in an array of three.
	EXPECT_FALSE(geometry.SetVertexColor(1, 0x11223344));
	EXPECT_FALSE(geometry.SetVertexColor(3, 0));

	// A second array can take over, but it stays empty until the next Resize brings it to the
	// vertex count, here 5.
	geometry.AttachPerVertexColors(&later, 3);
	EXPECT_EQ(0, later.Length());
	geometry.Resize(5, false);
	EXPECT_EQ(5, later.Length());
}

TEST(GeometryPool, BucketsAndAlternatingFrames)
{
	GeometryPool pool(NULL, 1024);
	EXPECT_EQ(1024u, pool.GetOrCreate(1)->GetVerticesAllocated());
	// Requests round up to the minimum size times a power of two: 1025 needs 2048, and 5000 passes
	// 4096 to reach 8192.
	EXPECT_EQ(2048u, pool.GetOrCreate(1025)->GetVerticesAllocated());
	EXPECT_EQ(8192u, pool.GetOrCreate(5000)->GetVerticesAllocated());

	// Two swaps lead back to the set used at the start, so its geometries may be handed out again.
	pool.Swap();
	pool.Swap();
	Geometry* a = pool.GetOrCreate(100);
	a->SetVerticesUsed(50);
	Geometry* b = pool.GetOrCreate(100);
	Geometry* c = pool.GetOrCreate(100);
	// Within one frame a geometry is handed out once, even when the requests are identical.
	EXPECT_NE(a, b);
	EXPECT_NE(b, c);
	EXPECT_NE(a, c);

	pool.Swap();
	Geometry* other = pool.GetOrCreate(100);
	EXPECT_NE(a, other);
	pool.Swap();
	EXPECT_EQ(a, pool.GetOrCreate(100));
	// Reuse resets the used count, so the 50 set earlier does not leak into the new frame.
	EXPECT_EQ(0u, a->GetVerticesUsed());
}

// The replay marks the batch geometries it has drawn: the next frame takes
// them over before making new ones, and waits for one the replay is still
// at; what no replay has drawn keeps the two-frame rule.
TEST(GeometryPool, TakesOverWhatTheReplayHasDrawn)
{
	GeometryPool pool(NULL, 1024);
	Geometry* a = pool.GetOrCreate(100);
	Geometry* b = pool.GetOrCreate(100);
	pool.Swap();

	Geometry* c = pool.GetOrCreate(100);
	EXPECT_NE(a, c);
	EXPECT_NE(b, c);

	a->SetVerticesUsed(40);
	a->SetDrawnByReplay(true);
	// Taking a over moves it into the current set and clears both its used count and its drawn
	// mark, so it cannot be taken twice for one replay.
	EXPECT_EQ(a, pool.GetOrCreate(100));
	EXPECT_EQ(0u, a->GetVerticesUsed());
	EXPECT_FALSE(a->IsDrawnByReplay());

	// b is still being replayed: a frame that has taken geometries of this
	// size already waits for it instead of making one more.
	pool.SetReplaying(true);
	// The mark is set before the notification, so a woken waiter finds b ready. The result is the
	// same if the thread finishes before GetOrCreate() starts looking.
	std::thread replay([b]
		{
			b->SetDrawnByReplay(true);
			GeometryPool::NotifyDrawn(); });
	EXPECT_EQ(b, pool.GetOrCreate(100));
	replay.join();
	pool.SetReplaying(false);

	// c, a and b belong to this frame now; the next frame's set is empty
	// and nothing is drawn: new geometries, none of this frame's.
	pool.Swap();
	// The set swapped in has lost a and b to the takeover, so it has nothing left to offer.
	Geometry* d = pool.GetOrCreate(100);
	EXPECT_TRUE(d != a && d != b && d != c);
	pool.Swap();
	// Back in the other set, handing out starts from its first geometry, which is c.
	EXPECT_EQ(c, pool.GetOrCreate(100));
}

TEST(Texture, SizesFormatsAndAlignment)
{
	EXPECT_EQ(18u, TextureBitmap(NULL, 3, 2, Texture::kRGB, Texture::kLinear).GetSizeInBytes());
	EXPECT_EQ(24u, TextureBitmap(NULL, 3, 2, Texture::kRGBA, Texture::kLinear).GetSizeInBytes());
	// An unknown format has no bytes per pixel, so the size comes out as 0.
	EXPECT_EQ(0u, TextureBitmap(NULL, 3, 2, Texture::_Format(0), Texture::kLinear).GetSizeInBytes());

	// Packed rows: the alignment must divide the row length.
	EXPECT_EQ(1u, TextureBitmap(NULL, 3, 2, Texture::kRGB, Texture::kLinear).GetByteAlignment());
	EXPECT_EQ(2u, TextureBitmap(NULL, 2, 2, Texture::kRGB, Texture::kLinear).GetByteAlignment());
	EXPECT_EQ(4u, TextureBitmap(NULL, 3, 2, Texture::kRGBA, Texture::kLinear).GetByteAlignment());
	EXPECT_EQ(8u, TextureBitmap(NULL, 8, 2, Texture::kLuminance, Texture::kLinear).GetByteAlignment());

	VideoTexture video(NULL);
	EXPECT_EQ(CPUResource::kVideoTexture, video.GetType());
	EXPECT_EQ(100u, video.GetWidth());
	EXPECT_EQ(Texture::kLuminance, video.GetFormat());
	EXPECT_EQ(Texture::kLinear, video.GetFilter());
	EXPECT_EQ(Texture::kClampToEdge, video.GetWrapY());

	TextureVolatile target(NULL, 64, 32, Texture::kRGBA, Texture::kNearest, Texture::kRepeat, Texture::kMirroredRepeat);
	// A volatile texture has no pixels on the CPU side, so code that uploads data must accept
	// NULL.
	EXPECT_EQ(NULL, target.GetData());
	target.SetFilter(Texture::kLinear);
	EXPECT_EQ(Texture::kLinear, target.GetFilter());
	EXPECT_EQ(Texture::kMirroredRepeat, target.GetWrapY());
}

TEST(Uniform, TypesAndValues)
{
	EXPECT_EQ(Uniform::kMat4, Uniform::DataTypeForString("mat4"));
	EXPECT_EQ(Uniform::kScalar, Uniform::DataTypeForString("float"));
	// A missing name falls back to a scalar and is not an error.
	EXPECT_EQ(Uniform::kScalar, Uniform::DataTypeForString(NULL));

	Uniform mat3(NULL, Uniform::kMat3);
	// Nine floats of four bytes, tightly packed with no padding per column.
	EXPECT_EQ(36u, mat3.GetSizeInBytes());
	EXPECT_EQ(9u, mat3.GetNumValues());
	Uniform vec3(NULL, Uniform::kVec3);
	vec3.SetValue(1, 2, 3);
	float x, y, z;
	vec3.GetValue(x, y, z);
	EXPECT_EQ(3.0f, z);
	EXPECT_EQ(CPUResource::kUniform, vec3.GetType());
}

TEST(Program, HeaderAndNames)
{
	ProgramHeader header;
	const char* es = Program::HeaderForLanguage(Program::kOpenGLES, header);
	EXPECT_STREQ("\n#define P_DEFAULT\thighp\n#define P_RANDOM\thighp\n#define P_POSITION\tmediump\n"
				 "#define P_NORMAL\tmediump\n#define P_UV\t\tmediump\n#define P_COLOR\tlowp\n\n",
		es);
	// Counts newlines: the leading one, six after the defines and one blank line at the end make
	// 8.
	EXPECT_EQ(8, Program::CountLines(es));
	EXPECT_EQ(0, Program::CountLines(NULL));

	header.SetPrecision(ProgramHeader::kInvalid);
	// Neither an invalid precision nor a type number outside the known ones may disturb the stored
	// values; color still reads low afterwards.
	header.SetPrecision(ProgramHeader::_Type(6), ProgramHeader::kLow);
	header.SetPrecision(ProgramHeader::kUV, ProgramHeader::kHigh);
	EXPECT_EQ(ProgramHeader::kHigh, header.GetPrecision(ProgramHeader::kUV));
	EXPECT_EQ(ProgramHeader::kLow, header.GetPrecision(ProgramHeader::kColor));

	EXPECT_EQ(ProgramHeader::kUV, ProgramHeader::TypeForString("P_UV"));
	// Names are matched with case, for types as well as for precisions.
	EXPECT_EQ(-1, ProgramHeader::TypeForString("P_uv"));
	EXPECT_EQ(ProgramHeader::kInvalid, ProgramHeader::PrecisionForString("HIGHP"));
	EXPECT_EQ(NULL, ProgramHeader::StringForPrecision(ProgramHeader::_Precision(3)));

	char small[16];
	header.CopyHeaderSource(Program::kOpenGL, small, sizeof(small));
	// The source is cut to fit: 15 characters plus the terminator fill the 16 bytes exactly.
	EXPECT_STREQ("#version 110\n\n#", small);

	Program program(NULL);
	program.SetVertexShaderSource("void main(){}");
	// NULL is ignored and the earlier source stays.
	program.SetVertexShaderSource(NULL);
	EXPECT_STREQ("void main(){}", program.GetVertexShaderSource());
	EXPECT_EQ(NULL, program.GetHeaderSource());
}

TEST(ProgramFactory, JoinsShellsAndKernels)
{
	ProgramFactory factory;
	// Before Initialize() there are no shells to join, so creation fails; the failed attempts do
	// not stop a later Initialize().
	EXPECT_EQ(NULL, factory.Create("k", "k"));
	EXPECT_EQ(NULL, factory.Create("k", "/nonexistent/vertex", "k", "/nonexistent/fragment"));
	EXPECT_TRUE(factory.Initialize("vs;", "fs;"));
	// Shells can be set only once; the sources below still begin with the first pair.
	EXPECT_FALSE(factory.Initialize("again", "again"));
	Program* program = factory.Create("VK", "FK");
	ASSERT_TRUE(program != NULL);
	EXPECT_STREQ("vs;VK", program->GetVertexShaderSource());
	EXPECT_STREQ("fs;FK", program->GetFragmentShaderSource());
	delete program;
}

TEST(RenderMath, MatricesAndProjections)
{
	float m[16];
	Rotation3x3(90, m);
	// The cosine of 90 degrees is not exactly zero in float, hence the tolerance. Sine at index 1
	// and minus sine at index 3 show column-major storage.
	EXPECT_NEAR(0.0f, m[0], 1e-6f);
	EXPECT_FLOAT_EQ(1.0f, m[1]);
	EXPECT_FLOAT_EQ(-1.0f, m[3]);

	CreateOrthoMatrix(0, 320, 0, 480, 0, 1, m);
	float corner[4] = { 320, 480, 0, 1 };
	// Input and output are the same array, so the function must read the whole vector before
	// writing to it.
	MultiplyVec4Mat4(corner, m, corner);
	EXPECT_FLOAT_EQ(1.0f, corner[0]);
	EXPECT_FLOAT_EQ(1.0f, corner[1]);
	EXPECT_FLOAT_EQ(-1.0f, corner[2]);
	float origin[4] = { 0, 0, 0, 1 };
	MultiplyVec4Mat4(origin, m, origin);
	EXPECT_FLOAT_EQ(-1.0f, origin[0]);
	EXPECT_FLOAT_EQ(-1.0f, origin[1]);

	float view[16];
	// The eye sits at z = 0.5 looking at the origin with y up, so the rotation is the identity and
	// only the translation at index 14 differs, at -0.5.
	CreateViewMatrix(0, 0, 0.5f, 0, 0, 0, 0, 1, 0, view);
	for (int i = 0; i < 16; i++)
	{
		float expected = (i % 5 == 0) ? 1.0f : 0.0f;
		EXPECT_FLOAT_EQ(i == 14 ? -0.5f : expected, view[i]) << i;
	}

	float window[2];
	float clip[4] = { 0, 0, 0, 1 };
	// The clip-space center maps to half the window: (0 + 1) / 2 x 640 = 320.
	ClipToWindow(clip, 640, 960, window);
	EXPECT_FLOAT_EQ(320.0f, window[0]);
	EXPECT_FLOAT_EQ(480.0f, window[1]);

	// Column j of a x b is a applied to column j of b.
	float t[9], s[9], ts[9];
	Translation3x3(5, 7, t);
	Scale3x3(2, 3, s);
	// Scaling applies first: (1,1) becomes (2,3), then (7,10). The reverse order would give
	// (12,24).
	Multiply3x3(t, s, ts);
	float p[3] = { 1, 1, 1 };
	MultiplyVec3Mat3(p, ts, p);
	EXPECT_FLOAT_EQ(7.0f, p[0]);
	EXPECT_FLOAT_EQ(10.0f, p[1]);

	// A 90 degree field of view gives a focal factor of 1, divided by the aspect of 2 for m[0].
	// With near 1 and far 3, m[10] is (3 + 1) / (1 - 3) = -2 and m[14] is 2 x 3 x 1 / (1 - 3) =
	// -3.
	CreatePerspectiveMatrix(float(M_PI / 2), 2.0f, 1.0f, 3.0f, m);
	EXPECT_FLOAT_EQ(0.5f, m[0]);
	EXPECT_FLOAT_EQ(-2.0f, m[10]);
	EXPECT_FLOAT_EQ(-3.0f, m[14]);
	EXPECT_EQ(0.0f, m[15]);

	// The millisecond conversion drops the fraction, so 1.7 reads as 1; use the microsecond one
	// for short intervals.
	EXPECT_EQ(1.0f, Kav_PreciseAbsoluteToMilliseconds(1700000));
	EXPECT_EQ(1700.0f, Kav_PreciseAbsoluteToMicroseconds(1700000));
}
