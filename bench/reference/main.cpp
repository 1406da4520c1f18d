// The drawing reference: raw GLES2 on the same headless surface as the
// engine, drawing the scene of bench/images/main.lua (N 32x32 textured quads
// bouncing inside 480x320, same seed, same motion) in one draw call a frame,
// the vertex buffer rebuilt on the CPU and uploaded every frame.
//
//   orvane-bench-reference [N] [FRAMES] [--finish] [--ppm FILE] [--layout L] [--blur] [--blur-once] [--fixed-kernel]
//
// N defaults to ORVANE_BENCH_N, else 5000; FRAMES to 200. Each frame ends as
// the engine's headless surface does: submitted (glFlush), then the previous
// frame waited for through an EGL fence, so at most one frame is in flight;
// --finish waits for the frame itself instead (glFinish).
// --ppm writes the last frame (top row first) to compare with the engine's
// --screenshot of the same frame count.
// --layout measures how the engine's batch could reach llvmpipe, the same
// quads in each: "engine" (the engine's 44-byte vertex, quads joined into one
// strip by doubled vertices, from client memory, as the engine draws them),
// "engine-vbo" (the same uploaded with glBufferData into an orphaned buffer),
// "engine-sub" (the same with glBufferSubData into one buffer), "indexed" (the
// 44-byte vertex, 4 a quad, drawn as 16-bit indexed triangles from client
// memory) and "small" (a 20-byte vertex: position, texture coordinates and
// colour, joined strip, client memory). The default is the plain reference.
// --blur draws the scene of bench/effects.sh's "blur" case the raw way: each
// frame every ball's horizontal Gaussian pass into a tile of one offscreen
// atlas (one draw), then the vertical pass from that atlas straight onto the
// screen at the balls' places (one draw), with filter.blurGaussian's
// defaults (2 samples each side, sigma 128). That is the engine's shape of
// the work: the graph's inner node renders offscreen, its output node draws
// on screen. --blur-once does the horizontal pass in the first frame only
// and afterwards draws the vertical pass from the kept atlas: the steady
// work of the engine's blur case, whose effects keep the inner pass while
// nothing it reads changes. (An earlier version kept both passes and only
// copied the finished blur to the screen each frame: one texture read a
// pixel where the engine's output node, and any program that draws the
// balls at moving sub-pixel places, reads five.) Both passes run the
// effect's own computation unless --fixed-kernel asks for one written for
// its defaults only (see LinkBlurProgram).
// Frame time is wall time between the starts of frame 11 and of the last;
// the main thread's CPU time over the same frames is printed beside it.

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <chrono>
#include <cstddef>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <vector>

namespace
{

const int kWidth = 480;
const int kHeight = 320;
const int kSize = 32;
const double kHalf = 16.0;
const int kWarmup = 10;

struct Vertex
{
		float x, y, u, v;
};

// The engine's batch vertex (Geometry::Vertex).
struct EngineVertex
{
		float x, y, z;
		float u, v, q;
		unsigned char r, g, b, a;
		float ux, uy, uz, uw;
};

struct SmallVertex
{
		float x, y;
		float u, v;
		unsigned char r, g, b, a;
};

enum Layout
{
	kReference,
	kEngine,
	kEngineVBO,
	kEngineSub,
	kIndexed,
	kSmall
};

// Tiles of the blur atlases: a ball with a clear gutter, so a pass never
// samples a neighbour.
const int kTile = kSize + 8;
const int kTileColumns = 16;

struct Ball
{
		double x, y, vx, vy;
};

bool
OpenContext()
{
	auto getPlatformDisplay = (PFNEGLGETPLATFORMDISPLAYEXTPROC)eglGetProcAddress("eglGetPlatformDisplayEXT");
	if (!getPlatformDisplay) { return false; }
	EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
	if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) { return false; }

	const EGLint configAttributes[] = {
		EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
		EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
		EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
		EGL_NONE
	};
	EGLConfig config;
	EGLint count = 0;
	if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1) { return false; }

	const EGLint surfaceAttributes[] = { EGL_WIDTH, kWidth, EGL_HEIGHT, kHeight, EGL_NONE };
	::EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
	eglBindAPI(EGL_OPENGL_ES_API);
	const EGLint contextAttributes[] = { EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE };
	EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
	if (surface == EGL_NO_SURFACE || context == EGL_NO_CONTEXT) { return false; }
	return eglMakeCurrent(display, surface, surface, context);
}

GLuint
CompileShader(GLenum type, const char* source)
{
	GLuint shader = glCreateShader(type);
	glShaderSource(shader, 1, &source, nullptr);
	glCompileShader(shader);
	GLint ok = 0;
	glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
	if (!ok)
	{
		char log[512] = "";
		glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
		fprintf(stderr, "shader: %s\n", log);
	}
	return shader;
}

// A program of the two sources with the attributes bound in order from
// location 0, as the vertex layouts below expect.
GLuint
LinkShaders(const char* vertexSource, const char* fragmentSource, std::initializer_list<const char*> attributes)
{
	GLuint program = glCreateProgram();
	glAttachShader(program, CompileShader(GL_VERTEX_SHADER, vertexSource));
	glAttachShader(program, CompileShader(GL_FRAGMENT_SHADER, fragmentSource));
	GLuint location = 0;
	for (const char* name : attributes)
		glBindAttribLocation(program, location++, name);
	glLinkProgram(program);
	return program;
}

GLuint
LinkProgram()
{
	const char* vertexSource =
		"attribute vec2 a_Position;\n"
		"attribute vec2 a_TexCoord;\n"
		"uniform vec2 u_Scale;\n"
		"varying vec2 v_TexCoord;\n"
		"void main() {\n"
		"  v_TexCoord = a_TexCoord;\n"
		"  gl_Position = vec4(a_Position * u_Scale + vec2(-1.0, 1.0), 0.0, 1.0);\n"
		"}\n";
	const char* fragmentSource =
		"precision mediump float;\n"
		"uniform sampler2D u_Texture;\n"
		"varying vec2 v_TexCoord;\n"
		"void main() { gl_FragColor = texture2D(u_Texture, v_TexCoord); }\n";

	return LinkShaders(vertexSource, fragmentSource, { "a_Position", "a_TexCoord" });
}

// The engine's attribute set: the colour scale and user data are read, so
// llvmpipe fetches them as it does for the engine's shaders.
GLuint
LinkEngineProgram()
{
	const char* vertexSource =
		"attribute vec2 a_Position;\n"
		"attribute vec3 a_TexCoord;\n"
		"attribute vec4 a_ColorScale;\n"
		"attribute vec4 a_UserData;\n"
		"uniform vec2 u_Scale;\n"
		"varying vec2 v_TexCoord;\n"
		"varying vec4 v_ColorScale;\n"
		"varying vec4 v_UserData;\n"
		"void main() {\n"
		"  v_TexCoord = a_TexCoord.xy;\n"
		"  v_ColorScale = a_ColorScale;\n"
		"  v_UserData = a_UserData;\n"
		"  gl_Position = vec4(a_Position * u_Scale + vec2(-1.0, 1.0), 0.0, 1.0);\n"
		"}\n";
	const char* fragmentSource =
		"precision mediump float;\n"
		"uniform sampler2D u_Texture;\n"
		"varying vec2 v_TexCoord;\n"
		"varying vec4 v_ColorScale;\n"
		"varying vec4 v_UserData;\n"
		"void main() { gl_FragColor = texture2D(u_Texture, v_TexCoord) * v_ColorScale + v_UserData; }\n";

	return LinkShaders(vertexSource, fragmentSource, { "a_Position", "a_TexCoord", "a_ColorScale", "a_UserData" });
}

// The pixels of bench/images/ball.png (opaque disc, transparent corners, so
// premultiplied equals straight).
GLuint
MakeBallTexture()
{
	std::vector<unsigned char> pixels(kSize * kSize * 4, 0);
	for (int y = 0; y < kSize; y++)
	{
		for (int x = 0; x < kSize; x++)
		{
			double dx = x + 0.5 - kHalf;
			double dy = y + 0.5 - kHalf;
			double d = std::sqrt(dx * dx + dy * dy);
			if (d > 15.0) { continue; }
			double green = 120.0 + 8.0 * (15.0 - d);
			unsigned char* p = &pixels[(y * kSize + x) * 4];
			p[0] = 255;
			p[1] = green < 255.0 ? (unsigned char)(int)green : 255;
			p[2] = 40;
			p[3] = 255;
		}
	}
	GLuint texture = 0;
	glGenTextures(1, &texture);
	glBindTexture(GL_TEXTURE_2D, texture);
	glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
	glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
	return texture;
}

// Park-Miller, as the Lua scene computes it.
double
Random(double& seed)
{
	seed = std::fmod(seed * 16807.0, 2147483647.0);
	return seed / 2147483647.0;
}

std::vector<Ball>
MakeBalls(int n)
{
	double seed = 12345.0;
	std::vector<Ball> balls(n);
	for (Ball& ball : balls)
	{
		ball.x = kHalf + Random(seed) * (kWidth - kSize);
		ball.y = kHalf + Random(seed) * (kHeight - kSize);
		ball.vx = (Random(seed) - 0.5) * 6.0;
		ball.vy = (Random(seed) - 0.5) * 6.0;
	}
	return balls;
}

void
Bounce(double& position, double& velocity, double limit)
{
	position += velocity;
	if (position < kHalf)
	{
		position = kHalf + kHalf - position;
		velocity = -velocity;
	}
	else if (position > limit - kHalf)
	{
		position = (limit - kHalf) * 2.0 - position;
		velocity = -velocity;
	}
}

void
WriteQuad(const Ball& ball, Vertex* out)
{
	float left = (float)(ball.x - kHalf);
	float top = (float)(ball.y - kHalf);
	float right = left + kSize;
	float bottom = top + kSize;
	out[0] = { left, top, 0.0f, 0.0f };
	out[1] = { left, bottom, 0.0f, 1.0f };
	out[2] = { right, top, 1.0f, 0.0f };
	out[3] = { right, top, 1.0f, 0.0f };
	out[4] = { left, bottom, 0.0f, 1.0f };
	out[5] = { right, bottom, 1.0f, 1.0f };
}

// The ball's corners in strip order: top left, bottom left, top right,
// bottom right.
void
Corners(const Ball& ball, float* x, float* y, float* u, float* v)
{
	float left = (float)(ball.x - kHalf);
	float top = (float)(ball.y - kHalf);
	const float xs[4] = { left, left, left + kSize, left + kSize };
	const float ys[4] = { top, top + kSize, top, top + kSize };
	const float us[4] = { 0.0f, 0.0f, 1.0f, 1.0f };
	const float vs[4] = { 0.0f, 1.0f, 0.0f, 1.0f };
	memcpy(x, xs, sizeof(xs));
	memcpy(y, ys, sizeof(ys));
	memcpy(u, us, sizeof(us));
	memcpy(v, vs, sizeof(vs));
}

void
SetEngineVertex(EngineVertex& out, float x, float y, float u, float v)
{
	out = EngineVertex{ x, y, 0.0f, u, v, 1.0f, 255, 255, 255, 255, 0.0f, 0.0f, 0.0f, 0.0f };
}

// A quad as the engine batches it: its 4 strip vertices with the first and
// the last doubled, so consecutive quads join through degenerate triangles.
void
WriteEngineQuad(const Ball& ball, EngineVertex* out)
{
	float x[4], y[4], u[4], v[4];
	Corners(ball, x, y, u, v);
	SetEngineVertex(out[0], x[0], y[0], u[0], v[0]);
	for (int i = 0; i < 4; i++) { SetEngineVertex(out[i + 1], x[i], y[i], u[i], v[i]); }
	SetEngineVertex(out[5], x[3], y[3], u[3], v[3]);
}

void
WriteSmallQuad(const Ball& ball, SmallVertex* out)
{
	float x[4], y[4], u[4], v[4];
	Corners(ball, x, y, u, v);
	out[0] = SmallVertex{ x[0], y[0], u[0], v[0], 255, 255, 255, 255 };
	for (int i = 0; i < 4; i++) { out[i + 1] = SmallVertex{ x[i], y[i], u[i], v[i], 255, 255, 255, 255 }; }
	out[5] = out[4];
}

void
EngineAttributes(const EngineVertex* base)
{
	const char* p = reinterpret_cast<const char*>(base);
	GLsizei stride = sizeof(EngineVertex);
	glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, p + offsetof(EngineVertex, x));
	glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, p + offsetof(EngineVertex, u));
	glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, p + offsetof(EngineVertex, r));
	glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, p + offsetof(EngineVertex, ux));
}

Layout
ParseLayout(const char* name)
{
	static const struct
	{
			const char* name;
			Layout layout;
	} kLayouts[] = {
		{ "engine", kEngine },
		{ "engine-vbo", kEngineVBO },
		{ "engine-sub", kEngineSub },
		{ "indexed", kIndexed },
		{ "small", kSmall },
	};
	for (const auto& entry : kLayouts)
	{
		if (strcmp(entry.name, name) == 0) { return entry.layout; }
	}
	fprintf(stderr, "unknown layout %s\n", name);
	exit(2);
}

// Draws one frame of the balls in a layout other than the reference's.
void
DrawLayout(Layout layout, const std::vector<Ball>& balls, GLuint buffer)
{
	static std::vector<EngineVertex> engine;
	static std::vector<SmallVertex> small;
	static std::vector<GLushort> indices;
	size_t n = balls.size();
	switch (layout)
	{
		case kEngine:
		case kEngineVBO:
		case kEngineSub:
		{
			engine.resize(n * 6);
			for (size_t i = 0; i < n; i++) { WriteEngineQuad(balls[i], &engine[i * 6]); }
			GLsizeiptr bytes = (GLsizeiptr)(engine.size() * sizeof(EngineVertex));
			if (layout == kEngine)
			{
				glBindBuffer(GL_ARRAY_BUFFER, 0);
				EngineAttributes(engine.data());
			}
			else
			{
				glBindBuffer(GL_ARRAY_BUFFER, buffer);
				static GLsizeiptr allocated = 0;
				if (layout == kEngineVBO || allocated < bytes)
				{
					glBufferData(GL_ARRAY_BUFFER, bytes, layout == kEngineVBO ? engine.data() : nullptr, GL_STREAM_DRAW);
					allocated = bytes;
				}
				if (layout == kEngineSub) { glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, engine.data()); }
				EngineAttributes(nullptr);
			}
			// The first and last vertices only join strips.
			glDrawArrays(GL_TRIANGLE_STRIP, 1, (GLsizei)engine.size() - 2);
			break;
		}
		case kIndexed:
		{
			// 16-bit indices reach 16384 quads: larger counts draw in runs.
			const size_t kRun = 16384;
			engine.resize(n * 4);
			for (size_t i = 0; i < n; i++)
			{
				float x[4], y[4], u[4], v[4];
				Corners(balls[i], x, y, u, v);
				for (int k = 0; k < 4; k++) { SetEngineVertex(engine[i * 4 + k], x[k], y[k], u[k], v[k]); }
			}
			if (indices.empty())
			{
				// The strip's two triangles in the order GL takes them from a strip.
				for (size_t q = 0; q < kRun; q++)
				{
					GLushort b = (GLushort)(q * 4);
					const GLushort quad[6] = { b, (GLushort)(b + 1), (GLushort)(b + 2), (GLushort)(b + 2), (GLushort)(b + 1), (GLushort)(b + 3) };
					indices.insert(indices.end(), quad, quad + 6);
				}
			}
			glBindBuffer(GL_ARRAY_BUFFER, 0);
			for (size_t start = 0; start < n; start += kRun)
			{
				size_t count = n - start < kRun ? n - start : kRun;
				EngineAttributes(&engine[start * 4]);
				glDrawElements(GL_TRIANGLES, (GLsizei)(count * 6), GL_UNSIGNED_SHORT, indices.data());
			}
			break;
		}
		case kSmall:
		{
			small.resize(n * 6);
			for (size_t i = 0; i < n; i++) { WriteSmallQuad(balls[i], &small[i * 6]); }
			glBindBuffer(GL_ARRAY_BUFFER, 0);
			const char* p = reinterpret_cast<const char*>(small.data());
			GLsizei stride = sizeof(SmallVertex);
			glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, p + offsetof(SmallVertex, x));
			glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, p + offsetof(SmallVertex, u));
			glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, p + offsetof(SmallVertex, r));
			glDrawArrays(GL_TRIANGLE_STRIP, 1, (GLsizei)small.size() - 2);
			break;
		}
		default:
			break;
	}
}

// One Gaussian pass of filter.blurHorizontal/Vertical along u_Step (one
// texel across or down). The default kernel computes what the engine's
// built-in one does for every pixel: n = floor(blurSize) / 2 samples a side
// (blurSize and sigma as uniforms, at the effect's defaults 4 and 128), the
// weights from sigma, and a loop of at most 64 that ends after n. The fixed
// kernel (--fixed-kernel) is one written for the defaults alone: two samples
// a side, its weights folded into constants by the compiler.
GLuint
LinkBlurProgram(bool fixed)
{
	const char* vertexSource =
		"attribute vec2 a_Position;\n"
		"attribute vec2 a_TexCoord;\n"
		"uniform vec2 u_Scale;\n"
		"uniform vec2 u_Offset;\n"
		"varying vec2 v_TexCoord;\n"
		"void main() {\n"
		"  v_TexCoord = a_TexCoord;\n"
		"  gl_Position = vec4(a_Position * u_Scale + u_Offset, 0.0, 1.0);\n"
		"}\n";
	const char* fixedSource =
		"precision mediump float;\n"
		"uniform sampler2D u_Texture;\n"
		"uniform vec2 u_Step;\n"
		"varying vec2 v_TexCoord;\n"
		"void main() {\n"
		"  float sigma = 128.0;\n"
		"  vec3 g;\n"
		"  g.x = 1.0 / (sqrt(2.0 * 3.14159265) * sigma);\n"
		"  g.y = exp(-0.5 / (sigma * sigma));\n"
		"  g.z = g.y * g.y;\n"
		"  vec4 sum = texture2D(u_Texture, v_TexCoord) * g.x;\n"
		"  float weight = g.x;\n"
		"  g.xy *= g.yz;\n"
		"  for (int i = 1; i <= 2; i++) {\n"
		"    vec2 offset = float(i) * u_Step;\n"
		"    sum += (texture2D(u_Texture, v_TexCoord - offset) + texture2D(u_Texture, v_TexCoord + offset)) * g.x;\n"
		"    weight += 2.0 * g.x;\n"
		"    g.xy *= g.yz;\n"
		"  }\n"
		"  gl_FragColor = sum / weight;\n"
		"}\n";
	const char* effectSource =
		"precision mediump float;\n"
		"uniform sampler2D u_Texture;\n"
		"uniform vec2 u_Step;\n"
		"uniform float u_BlurSize;\n"
		"uniform float u_Sigma;\n"
		"varying vec2 v_TexCoord;\n"
		"void main() {\n"
		"  float samples = floor(u_BlurSize) / 2.0;\n"
		"  float sigma = u_Sigma;\n"
		"  vec3 g;\n"
		"  g.x = 1.0 / (sqrt(2.0 * 3.14159265) * sigma);\n"
		"  g.y = exp(-0.5 / (sigma * sigma));\n"
		"  g.z = g.y * g.y;\n"
		"  vec4 sum = texture2D(u_Texture, v_TexCoord) * g.x;\n"
		"  float weight = g.x;\n"
		"  g.xy *= g.yz;\n"
		"  for (int i = 1; i <= 64; i++) {\n"
		"    float fi = float(i);\n"
		"    if (fi > samples) { break; }\n"
		"    vec2 offset = fi * u_Step;\n"
		"    sum += (texture2D(u_Texture, v_TexCoord - offset) + texture2D(u_Texture, v_TexCoord + offset)) * g.x;\n"
		"    weight += 2.0 * g.x;\n"
		"    g.xy *= g.yz;\n"
		"  }\n"
		"  gl_FragColor = sum / weight;\n"
		"}\n";
	GLuint program = LinkShaders(vertexSource, fixed ? fixedSource : effectSource, { "a_Position", "a_TexCoord" });
	if (!fixed)
	{
		glUseProgram(program);
		glUniform1f(glGetUniformLocation(program, "u_BlurSize"), 4.0f);
		glUniform1f(glGetUniformLocation(program, "u_Sigma"), 128.0f);
	}
	return program;
}

// An offscreen RGBA target and the frame buffer drawing into it.
struct Target
{
		GLuint texture;
		GLuint frameBuffer;
		int width, height;
};

Target
MakeTarget(int width, int height)
{
	Target target = { 0, 0, width, height };
	glGenTextures(1, &target.texture);
	glBindTexture(GL_TEXTURE_2D, target.texture);
	glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
	glGenFramebuffers(1, &target.frameBuffer);
	glBindFramebuffer(GL_FRAMEBUFFER, target.frameBuffer);
	glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.texture, 0);
	glBindFramebuffer(GL_FRAMEBUFFER, 0);
	return target;
}

// Two triangles from (x0, y0) to (x1, y1) sampling (u0, v0) to (u1, v1).
void
WriteRect(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Vertex* out)
{
	out[0] = { x0, y0, u0, v0 };
	out[1] = { x0, y1, u0, v1 };
	out[2] = { x1, y0, u1, v0 };
	out[3] = { x1, y0, u1, v0 };
	out[4] = { x0, y1, u0, v1 };
	out[5] = { x1, y1, u1, v1 };
}

// The ball's area in tile i of an atlas, in pixels of the atlas.
void
TileRect(int i, float& x0, float& y0)
{
	x0 = (float)((i % kTileColumns) * kTile + (kTile - kSize) / 2);
	y0 = (float)((i / kTileColumns) * kTile + (kTile - kSize) / 2);
}

// The blur's state: the passes' program, the atlas of horizontal passes and
// the vertices of its tile quads, which do not move.
struct Blur
{
		GLuint pass;
		GLint step;
		GLint scale;
		GLint offset;
		Target across;
		std::vector<Vertex> first;
};

Blur
MakeBlur(int n, bool fixed)
{
	Blur blur = Blur();
	blur.pass = LinkBlurProgram(fixed);
	blur.step = glGetUniformLocation(blur.pass, "u_Step");
	blur.scale = glGetUniformLocation(blur.pass, "u_Scale");
	blur.offset = glGetUniformLocation(blur.pass, "u_Offset");
	int width = kTileColumns * kTile;
	int height = ((n + kTileColumns - 1) / kTileColumns) * kTile;
	blur.across = MakeTarget(width, height);
	blur.first.resize(n * 6);
	for (int i = 0; i < n; i++)
	{
		float x0, y0;
		TileRect(i, x0, y0);
		WriteRect(x0, y0, x0 + kSize, y0 + kSize, 0.0f, 0.0f, 1.0f, 1.0f, &blur.first[i * 6]);
	}
	glUseProgram(blur.pass);
	glUniform1i(glGetUniformLocation(blur.pass, "u_Texture"), 0);
	return blur;
}

// The horizontal pass of every ball into its tile (unless the last one is
// kept), then the vertical pass from the tiles onto the screen (the
// vertices hold each ball's quad sampling its tile).
void
DrawBlurFrame(const Blur& blur, GLuint ball, std::vector<Vertex>& screen, bool passes)
{
	glUseProgram(blur.pass);
	if (passes)
	{
		glDisable(GL_BLEND);
		glBindTexture(GL_TEXTURE_2D, ball);
		glBindFramebuffer(GL_FRAMEBUFFER, blur.across.frameBuffer);
		glViewport(0, 0, blur.across.width, blur.across.height);
		glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
		glClear(GL_COLOR_BUFFER_BIT);
		glUniform2f(blur.scale, 2.0f / blur.across.width, 2.0f / blur.across.height);
		glUniform2f(blur.offset, -1.0f, -1.0f);
		glUniform2f(blur.step, 1.0f / kSize, 0.0f);
		glBufferData(GL_ARRAY_BUFFER, blur.first.size() * sizeof(Vertex), blur.first.data(), GL_STREAM_DRAW);
		glDrawArrays(GL_TRIANGLES, 0, (GLsizei)blur.first.size());
		glBindFramebuffer(GL_FRAMEBUFFER, 0);
		glViewport(0, 0, kWidth, kHeight);
		glEnable(GL_BLEND);
		glBindTexture(GL_TEXTURE_2D, blur.across.texture);
		glUniform2f(blur.scale, 2.0f / kWidth, -2.0f / kHeight);
		glUniform2f(blur.offset, -1.0f, 1.0f);
		glUniform2f(blur.step, 0.0f, 1.0f / blur.across.height);
	}

	glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
	glClear(GL_COLOR_BUFFER_BIT);
	glBufferData(GL_ARRAY_BUFFER, screen.size() * sizeof(Vertex), screen.data(), GL_STREAM_DRAW);
	glDrawArrays(GL_TRIANGLES, 0, (GLsizei)screen.size());
}

// The ball's screen quad sampling its tile of the atlas.
void
WriteBlurQuad(const Blur& blur, int i, const Ball& ball, Vertex* out)
{
	float x0, y0;
	TileRect(i, x0, y0);
	float w = (float)blur.across.width, h = (float)blur.across.height;
	float left = (float)(ball.x - kHalf);
	float top = (float)(ball.y - kHalf);
	// Atlas rows run up from its first, which the screen shows at the top.
	WriteRect(left, top, left + kSize, top + kSize, x0 / w, y0 / h, (x0 + kSize) / w, (y0 + kSize) / h, out);
}

double
ThreadCPUMilliseconds()
{
	timespec now;
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
	return now.tv_sec * 1000.0 + now.tv_nsec / 1.0e6;
}

bool
WritePPM(const char* path)
{
	std::vector<unsigned char> pixels(kWidth * kHeight * 4);
	glPixelStorei(GL_PACK_ALIGNMENT, 4);
	glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
	FILE* file = fopen(path, "wb");
	if (!file) { return false; }
	fprintf(file, "P6\n%d %d\n255\n", kWidth, kHeight);
	for (int y = kHeight - 1; y >= 0; y--)
	{
		for (int x = 0; x < kWidth; x++)
		{
			fwrite(&pixels[(y * kWidth + x) * 4], 1, 3, file);
		}
	}
	return fclose(file) == 0;
}

int
ParseCount(const char* text, int fallback)
{
	if (!text) { return fallback; }
	int value = atoi(text);
	return value > 0 ? value : fallback;
}

// The engine's swap-chain pacing: fence this frame, submit it, then wait for
// the previous frame's fence.
void
SubmitAndWaitForPrevious()
{
	static EGLSyncKHR previous = EGL_NO_SYNC_KHR;
	static auto create = (PFNEGLCREATESYNCKHRPROC)eglGetProcAddress("eglCreateSyncKHR");
	static auto wait = (PFNEGLCLIENTWAITSYNCKHRPROC)eglGetProcAddress("eglClientWaitSyncKHR");
	static auto destroy = (PFNEGLDESTROYSYNCKHRPROC)eglGetProcAddress("eglDestroySyncKHR");
	EGLDisplay display = eglGetCurrentDisplay();
	if (!create || !wait || !destroy)
	{
		glFinish();
		return;
	}
	EGLSyncKHR fence = create(display, EGL_SYNC_FENCE_KHR, nullptr);
	glFlush();
	if (previous != EGL_NO_SYNC_KHR)
	{
		wait(display, previous, 0, EGL_FOREVER_KHR);
		destroy(display, previous);
	}
	previous = fence;
}

} // namespace

int
main(int argc, char** argv)
{
	bool finish = false;
	bool blurred = false;
	bool blurOnce = false;
	bool fixedKernel = false;
	Layout layout = kReference;
	const char* ppm = nullptr;
	std::vector<const char*> numbers;
	for (int i = 1; i < argc; i++)
	{
		if (strcmp(argv[i], "--finish") == 0) { finish = true; }
		else if (strcmp(argv[i], "--ppm") == 0 && i + 1 < argc) { ppm = argv[++i]; }
		else if (strcmp(argv[i], "--layout") == 0 && i + 1 < argc) { layout = ParseLayout(argv[++i]); }
		else if (strcmp(argv[i], "--blur") == 0) { blurred = true; }
		else if (strcmp(argv[i], "--blur-once") == 0) { blurred = blurOnce = true; }
		else if (strcmp(argv[i], "--fixed-kernel") == 0) { fixedKernel = true; }
		else { numbers.push_back(argv[i]); }
	}
	int n = ParseCount(numbers.size() > 0 ? numbers[0] : getenv("ORVANE_BENCH_N"), 5000);
	int frames = ParseCount(numbers.size() > 1 ? numbers[1] : nullptr, 200);
	if (frames <= kWarmup + 1)
	{
		fprintf(stderr, "need more than %d frames\n", kWarmup + 1);
		return 2;
	}
	if (!OpenContext())
	{
		fprintf(stderr, "no headless GLES2 context (EGL error 0x%04x)\n", (unsigned int)eglGetError());
		return 2;
	}

	GLuint program = layout == kReference ? LinkProgram() : LinkEngineProgram();
	glUseProgram(program);
	glUniform2f(glGetUniformLocation(program, "u_Scale"), 2.0f / kWidth, -2.0f / kHeight);
	glUniform1i(glGetUniformLocation(program, "u_Texture"), 0);
	glActiveTexture(GL_TEXTURE0);
	GLuint ballTexture = MakeBallTexture();
	glViewport(0, 0, kWidth, kHeight);
	glEnable(GL_BLEND);
	glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
	glClearColor(0.0f, 0.0f, 0.0f, 1.0f);

	GLuint buffer = 0;
	glGenBuffers(1, &buffer);
	glBindBuffer(GL_ARRAY_BUFFER, buffer);
	glEnableVertexAttribArray(0);
	glEnableVertexAttribArray(1);
	glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (const void*)0);
	glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (const void*)(2 * sizeof(float)));
	if (layout != kReference)
	{
		glEnableVertexAttribArray(2);
		// The small vertex has no user data: a constant stands in.
		if (layout == kSmall) { glVertexAttrib4f(3, 0.0f, 0.0f, 0.0f, 0.0f); }
		else { glEnableVertexAttribArray(3); }
	}

	std::vector<Ball> balls = MakeBalls(n);
	std::vector<Vertex> vertices(balls.size() * 6);
	Blur blur = Blur();
	if (blurred)
	{
		layout = kReference;
		blur = MakeBlur(n, fixedKernel);
	}

	using Clock = std::chrono::steady_clock;
	Clock::time_point start;
	Clock::time_point last;
	double startCPU = 0.0;
	double lastCPU = 0.0;
	for (int frame = 1; frame <= frames; frame++)
	{
		Clock::time_point now = Clock::now();
		double cpu = ThreadCPUMilliseconds();
		if (frame == kWarmup + 1)
		{
			start = now;
			startCPU = cpu;
		}
		last = now;
		lastCPU = cpu;

		for (size_t i = 0; i < balls.size(); i++)
		{
			Bounce(balls[i].x, balls[i].vx, kWidth);
			Bounce(balls[i].y, balls[i].vy, kHeight);
			if (blurred) { WriteBlurQuad(blur, (int)i, balls[i], &vertices[i * 6]); }
			else if (layout == kReference) { WriteQuad(balls[i], &vertices[i * 6]); }
		}
		if (blurred)
		{
			DrawBlurFrame(blur, ballTexture, vertices, !blurOnce || frame == 1);
		}
		else if (layout == kReference)
		{
			glClear(GL_COLOR_BUFFER_BIT);
			glBufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(Vertex), vertices.data(), GL_STREAM_DRAW);
			glDrawArrays(GL_TRIANGLES, 0, (GLsizei)vertices.size());
		}
		else
		{
			glClear(GL_COLOR_BUFFER_BIT);
			DrawLayout(layout, balls, buffer);
		}
		if (finish) { glFinish(); }
		else { SubmitAndWaitForPrevious(); }
	}
	glFinish();
	if (ppm && !WritePPM(ppm))
	{
		fprintf(stderr, "cannot write %s\n", ppm);
		return 1;
	}

	GLenum error = glGetError();
	if (error != GL_NO_ERROR)
	{
		fprintf(stderr, "GL error 0x%04x\n", error);
		return 1;
	}
	int measured = frames - kWarmup - 1;
	double ms = std::chrono::duration<double, std::milli>(last - start).count() / measured;
	printf("bench reference%s%s N=%d %dx%d frames=%d ms/frame=%.3f cpu-ms/frame=%.3f\n",
		blurOnce ? "+blur-once" : blurred ? "+blur"
										  : "",
		blurred && fixedKernel ? "+fixed-kernel" : "",
		n, kWidth, kHeight, measured, ms, (lastCPU - startCPU) / measured);
	return 0;
}
