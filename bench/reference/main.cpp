// The drawing reference: raw GLES2 on the same headless surface as the
// engine, drawing the scene of bench/images/main.lua (N 32x32 textured quads
// bouncing inside 480x320, same seed, same motion) in one draw call a frame,
// the vertex buffer rebuilt on the CPU and uploaded every frame.
//
//   orvane-bench-reference [N] [FRAMES] [--finish] [--ppm FILE]
//
// N defaults to ORVANE_BENCH_N, else 5000; FRAMES to 200. Each frame ends as
// the engine's headless surface does: submitted (glFlush), then the previous
// frame waited for through an EGL fence, so at most one frame is in flight;
// --finish waits for the frame itself instead (glFinish).
// --ppm writes the last frame (top row first) to compare with the engine's
// --screenshot of the same frame count.
// Frame time is wall time between the starts of frame 11 and of the last;
// the main thread's CPU time over the same frames is printed beside it.

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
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

	const EGLint configAttributes[] =
	{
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

	GLuint program = glCreateProgram();
	glAttachShader(program, CompileShader(GL_VERTEX_SHADER, vertexSource));
	glAttachShader(program, CompileShader(GL_FRAGMENT_SHADER, fragmentSource));
	glBindAttribLocation(program, 0, "a_Position");
	glBindAttribLocation(program, 1, "a_TexCoord");
	glLinkProgram(program);
	return program;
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
	const char* ppm = nullptr;
	std::vector<const char*> numbers;
	for (int i = 1; i < argc; i++)
	{
		if (strcmp(argv[i], "--finish") == 0) { finish = true; }
		else if (strcmp(argv[i], "--ppm") == 0 && i + 1 < argc) { ppm = argv[++i]; }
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

	GLuint program = LinkProgram();
	glUseProgram(program);
	glUniform2f(glGetUniformLocation(program, "u_Scale"), 2.0f / kWidth, -2.0f / kHeight);
	glUniform1i(glGetUniformLocation(program, "u_Texture"), 0);
	glActiveTexture(GL_TEXTURE0);
	MakeBallTexture();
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

	std::vector<Ball> balls = MakeBalls(n);
	std::vector<Vertex> vertices(balls.size() * 6);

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
			WriteQuad(balls[i], &vertices[i * 6]);
		}
		glBufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(Vertex), vertices.data(), GL_STREAM_DRAW);
		glClear(GL_COLOR_BUFFER_BIT);
		glDrawArrays(GL_TRIANGLES, 0, (GLsizei)vertices.size());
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
	printf("bench reference N=%d %dx%d frames=%d ms/frame=%.3f cpu-ms/frame=%.3f\n",
		n, kWidth, kHeight, measured, ms, (lastCPU - startCPU) / measured);
	return 0;
}
