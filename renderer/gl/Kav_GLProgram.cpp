/*
 * Turns the sources of a Program into linked GL programs, one for each version, at the version's
 * first Bind or Build. Building joins the defines and the kernel source, compiles, links, falls
 * back to a second pair of sources when linking fails, then looks up uniform locations and assigns
 * texture units. A version without masks can also get a second program that reads the colour scale
 * as a constant; its uniforms are copied from the version's own program, which therefore has to be
 * built first. Update rebuilds the versions already built and drops these second programs, to be
 * made again on demand.
 */
#include "Kav_GLProgram.h"

#include "Kav_GL.h"
#include "Kav_Log.h"

#include <stdlib.h>

namespace Kav
{

namespace
{

// Indexed by uniform slot, so the order has to follow the slot numbering of CommandBuffer.
const char* const kUniformNames[CommandBuffer::kNumUniformSlots] = {
	"u_ViewProjectionMatrix",
	"u_MaskMatrix0",
	"u_MaskMatrix1",
	"u_MaskMatrix2",
	"u_TotalTime",
	"u_DeltaTime",
	"u_TexelSize",
	"u_ContentScale",
	"u_UserData0",
	"u_UserData1",
	"u_UserData2",
	"u_UserData3"
};

// Indexed by texture slot, in the same order as kTextureUnits below.
const char* const kSamplerNames[] = {
	"u_FillSampler0",
	"u_FillSampler1",
	"u_MaskSampler0",
	"u_MaskSampler1",
	"u_MaskSampler2"
};

// By texture slot: fill 0, fill 1, masks 1 to 3. The units past the first
// two are the last of the eight every GL has: the software driver's fast
// spans look for a varying slot numbered like each texture's unit, and a
// shader has fewer slots than that, so no draw with a texture there takes
// them (they read two textures at most).
const unsigned int kTextureUnits[] = { 0, 7, 1, 6, 5 };

const char kCompileFailedMessage[] =
	"ERROR: A shader failed to compile. To see errors, add the following to the top of your main.lua:\n"
	"\tdisplay.setDefault( 'isShaderCompilerVerbose', true )\n";

// In front of the sources of the default kernel's programs (and of the
// fallback every effect has, which is the default kernel).
const char kDefaultKernelDefine[] = "#define ORVANE_DEFAULT_KERNEL 1\n";

const char kWireframeFragmentSource[] = "void main(){gl_FragColor = vec4(1.0);}";

// In front of the fragment source of a version's colour-scale-one form: the
// shell then reads the colour scale as a constant instead of a varying.
const char kColorScaleOneDefine[] = "#define ORVANE_COLOR_SCALE_ONE 1\n";

void
Upload1f(GLint at, const GLfloat* v)
{
	glUniform1fv(at, 1, v);
}

void
Upload2f(GLint at, const GLfloat* v)
{
	glUniform2fv(at, 1, v);
}

void
Upload3f(GLint at, const GLfloat* v)
{
	glUniform3fv(at, 1, v);
}

void
Upload4f(GLint at, const GLfloat* v)
{
	glUniform4fv(at, 1, v);
}

void
UploadMat2(GLint at, const GLfloat* v)
{
	// OpenGL ES 2.0 accepts only GL_FALSE for the transpose argument. The wrapper hides it, so
	// matrices fit the same function type as vectors.
	glUniformMatrix2fv(at, 1, GL_FALSE, v);
}

void
UploadMat3(GLint at, const GLfloat* v)
{
	glUniformMatrix3fv(at, 1, GL_FALSE, v);
}

void
UploadMat4(GLint at, const GLfloat* v)
{
	glUniformMatrix4fv(at, 1, GL_FALSE, v);
}

void
Upload1i(GLint at, const GLint* v)
{
	glUniform1iv(at, 1, v);
}

void
Upload2i(GLint at, const GLint* v)
{
	glUniform2iv(at, 1, v);
}

void
Upload3i(GLint at, const GLint* v)
{
	glUniform3iv(at, 1, v);
}

void
Upload4i(GLint at, const GLint* v)
{
	glUniform4iv(at, 1, v);
}

// The uniform types the colour-scale-one form copies: read back as floats
// or as ints, then sent with the call for the type.
struct UniformUpload
{
		GLenum fType;
		// A row of the table sets just one of these two; CopyUniforms reads the values as floats
		// when fFloats is set and as ints otherwise.
		void (*fFloats)(GLint at, const GLfloat* values);
		void (*fInts)(GLint at, const GLint* values);
};

// Samplers go with the ints because GL lets them be set only through the integer calls for one
// component.
const UniformUpload kUniformUploads[] = {
	{ GL_FLOAT, Upload1f, NULL },
	{ GL_FLOAT_VEC2, Upload2f, NULL },
	{ GL_FLOAT_VEC3, Upload3f, NULL },
	{ GL_FLOAT_VEC4, Upload4f, NULL },
	{ GL_FLOAT_MAT2, UploadMat2, NULL },
	{ GL_FLOAT_MAT3, UploadMat3, NULL },
	{ GL_FLOAT_MAT4, UploadMat4, NULL },
	{ GL_INT, NULL, Upload1i },
	{ GL_BOOL, NULL, Upload1i },
	{ GL_SAMPLER_2D, NULL, Upload1i },
	{ GL_SAMPLER_CUBE, NULL, Upload1i },
	{ GL_INT_VEC2, NULL, Upload2i },
	{ GL_BOOL_VEC2, NULL, Upload2i },
	{ GL_INT_VEC3, NULL, Upload3i },
	{ GL_BOOL_VEC3, NULL, Upload3i },
	{ GL_INT_VEC4, NULL, Upload4i },
	{ GL_BOOL_VEC4, NULL, Upload4i },
};

const uint32_t kNumUniformUploads = sizeof(kUniformUploads) / sizeof(kUniformUploads[0]);

// The type's row in the table; kNumUniformUploads when it cannot be copied.
uint32_t
FindUniformUpload(GLenum type)
{
	uint32_t i = 0;
	while (i < kNumUniformUploads && kUniformUploads[i].fType != type)
	{
		i++;
	}
	return i;
}

// Info logs come with their own length; the text is logged as it is.
char*
ReadInfoLog(GLuint object, bool isProgram)
{
	GLint length = 0;
	if (isProgram)
	{
		glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
	}
	else
	{
		glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
	}
	// The buffer is allocated even for an empty log, so the result is a valid string that the
	// caller has to free.
	char* log = static_cast<char*>(Kav_CheckedMalloc(length > 0 ? length + 1 : 1));
	log[0] = '\0';
	if (length > 0)
	{
		if (isProgram)
		{
			glGetProgramInfoLog(object, length + 1, NULL, log);
		}
		else
		{
			glGetShaderInfoLog(object, length + 1, NULL, log);
		}
	}
	return log;
}

} // namespace

GLProgram::GLProgram() :
	fProgram(NULL)
{
	for (int i = 0; i < Program::kNumVersions; i++)
	{
		Reset(fData[i]);
	}
	// A form starts as neither built nor failed, so the first BindColorScaleOne for its version
	// tries to build it.
	for (ColorScaleOneData& one : fColorScaleOne)
	{
		one.fProgram = 0;
		one.fVertexShader = 0;
		one.fFragmentShader = 0;
		one.fFailed = false;
		one.fSynced = false;
		one.fSyncedUploads = 0;
	}
}

unsigned int
GLProgram::TextureUnitForSlot(unsigned int slot)
{
	// The first mask, slot 2, gets unit 1, while the second fill texture, slot 1, gets unit 7.
	return slot < sizeof(kTextureUnits) / sizeof(kTextureUnits[0]) ? kTextureUnits[slot] : slot;
}

const char*
GLProgram::UniformNameForSlot(unsigned int slot)
{
	return slot < CommandBuffer::kNumUniformSlots ? kUniformNames[slot] : NULL;
}

void
GLProgram::Reset(VersionData& data)
{
	data.fProgram = 0;
	data.fVertexShader = 0;
	data.fFragmentShader = 0;
	for (int i = 0; i < CommandBuffer::kNumUniformSlots; i++)
	{
		// GL ignores uploads to location -1, so a slot without a uniform needs no special case.
		data.fUniformLocations[i] = -1;
		data.fTimestamps[i] = 0;
	}
	data.fHeaderNumLines = 0;
	data.fIsFallback = false;
}

// Versions are compiled lazily, when the replay first binds them.
void
GLProgram::Create(CPUResource* resource)
{
	fProgram = static_cast<Program*>(resource);
}

void
GLProgram::Update(CPUResource* resource)
{
	fProgram = static_cast<Program*>(resource);
	// These forms were built from the old sources. Dropping them also clears their failure marks,
	// so the new sources get a fresh try.
	DestroyColorScaleOne();
	for (int i = 0; i < Program::kNumVersions; i++)
	{
		// Versions not built yet are left alone: their first Bind reads the new sources anyway.
		if (fData[i].fProgram)
		{
			Update(Program::_Version(i), fData[i]);
		}
	}
}

void
GLProgram::Destroy()
{
	DestroyColorScaleOne();
	for (int i = 0; i < Program::kNumVersions; i++)
	{
		VersionData& data = fData[i];
		if (!data.fProgram)
		{
			continue;
		}
		glDeleteShader(data.fVertexShader);
		glDeleteShader(data.fFragmentShader);
		glDeleteProgram(data.fProgram);
		// With the names back at 0, the next Bind builds the version again.
		Reset(data);
	}
}

void
GLProgram::Bind(Program::_Version version)
{
	// The cast turns a negative version into a huge number, so one comparison rejects both ends of
	// the range.
	if ((unsigned int)version >= Program::kNumVersions)
	{
		return;
	}
	VersionData& data = fData[version];
	if (!data.fProgram)
	{
		Create(version, data);
	}
	// Needed even right after a build, because building ends with program 0 current.
	glUseProgram(data.fProgram);
}

bool
GLProgram::IsBuilt(Program::_Version version) const
{
	return (unsigned int)version < Program::kNumVersions && fData[version].fProgram != 0;
}

// Builds ahead of the first Bind. Building leaves no program current, so a caller has to bind one
// again before drawing; a version already built is left untouched, along with the current program.
void
GLProgram::Build(Program::_Version version)
{
	if ((unsigned int)version < Program::kNumVersions && !fData[version].fProgram)
	{
		Create(version, fData[version]);
	}
}

void
GLProgram::Create(Program::_Version version, VersionData& data)
{
	CreateObjects(data);
	Update(version, data);
}

// The program and its two shaders, attached, with no source yet.
void
GLProgram::CreateObjects(VersionData& data)
{
	data.fVertexShader = glCreateShader(GL_VERTEX_SHADER);
	data.fFragmentShader = glCreateShader(GL_FRAGMENT_SHADER);
	data.fProgram = glCreateProgram();
	glAttachShader(data.fProgram, data.fVertexShader);
	glAttachShader(data.fProgram, data.fFragmentShader);
}

// Before linking: the attribute slots the geometry binds its arrays to.
void
GLProgram::BindAttributeLocations(unsigned int program)
{
	// GL applies these locations at the next link, and they stay with the program through later
	// links, the fallback's included. The numbers have to match the attribute enum in GLGeometry.
	glBindAttribLocation(program, 0, "a_Position");
	glBindAttribLocation(program, 1, "a_TexCoord");
	glBindAttribLocation(program, 2, "a_ColorScale");
	glBindAttribLocation(program, 3, "a_UserData");
	// A mat3: locations 4 to 6, one a column.
	glBindAttribLocation(program, 4, "a_MaskMatrix");
}

// Header, the high-precision define, the mask-count define, then the source.
void
GLProgram::UpdateShaderSource(Program* program, Program::_Version version, VersionData& data, bool fallback, bool colorScaleOne)
{
	char highPrecision[] = "#define FRAGMENT_SHADER_SUPPORTS_HIGHP 0\n";
	if (CommandBuffer::GetGpuSupportsHighPrecisionFragmentShaders())
	{
		// Counting back from the end, the array holds the terminator, the newline and then the
		// digit, hence the 3.
		highPrecision[sizeof(highPrecision) - 3] = '1';
	}
	// The per-vertex versions add a line: their innermost mask reads the
	// a_MaskMatrix attribute.
	char maskCount[] = "#define MASK_COUNT 0\n#define ORVANE_VERTEX_MASK 1\n";
	// The prefix is 19 characters long, so index 19 is the digit. One character is replaced, which
	// limits the mask count to 0 to 9.
	maskCount[sizeof("#define MASK_COUNT ") - 1] = char('0' + Program::MaskCountOf(version));
	if (!Program::ReadsVertexMask(version))
	{
		// Ends the string just after the first line, which cuts off the ORVANE_VERTEX_MASK define.
		maskCount[sizeof("#define MASK_COUNT 0\n") - 1] = '\0';
	}
	const char* header = program && program->GetHeaderSource() ? program->GetHeaderSource() : "";
	const char* vertexSource = program && program->GetVertexShaderSource() ? program->GetVertexShaderSource() : "";
	const char* fragmentSource = program && program->GetFragmentShaderSource() ? program->GetFragmentShaderSource() : "";
	if (fallback && program)
	{
		vertexSource = program->GetFallbackVertexSource().c_str();
		fragmentSource = program->GetFallbackFragmentSource().c_str();
	}
	// Placed after the fallback choice so that the wireframe version keeps its plain white
	// fragment source there too. Its vertex source still comes from the program.
	if (version == Program::kWireframe)
	{
		fragmentSource = kWireframeFragmentSource;
	}

	bool defaultKernel = program && (program->HasDefaultKernel() || fallback) && version != Program::kWireframe;
	// Entry 4 stays empty for the vertex shader: the colour-scale-one define goes only into the
	// fragment source. glShaderSource copies the text, so the local arrays may go out of scope and
	// the list can be altered for the second call.
	const char* strings[6] = { header, highPrecision, maskCount, defaultKernel ? kDefaultKernelDefine : "", "", vertexSource };
	glShaderSource(data.fVertexShader, 6, strings, NULL);
	strings[4] = colorScaleOne ? kColorScaleOneDefine : "";
	strings[5] = fragmentSource;
	glShaderSource(data.fFragmentShader, 6, strings, NULL);

	if (program && program->IsCompilerVerbose())
	{
		data.fHeaderNumLines = Program::CountLines(header) + Program::CountLines(highPrecision) + Program::CountLines(maskCount);
	}
}

// Reports a compile error but returns nothing: the caller learns of the failure from the link,
// which cannot succeed with a shader that did not compile. The log is fetched only for a verbose
// program.
void
GLProgram::CompileShader(unsigned int shader, const char* kernelName, int kernelStartLine)
{
	glCompileShader(shader);
	GLint compiled = GL_FALSE;
	glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
	if (compiled)
	{
		return;
	}
	if (!fProgram || !fProgram->IsCompilerVerbose())
	{
		return;
	}
	char* log = ReadInfoLog(shader, false);
	Kav_Log("ERROR: An error occurred in the %s kernel.\n", kernelName);
	Kav_Log("%s", log);
	Kav_Log("\tNOTE: Kernel starts at line number (%d), so subtract that from the line numbers above.\n", kernelStartLine);
	free(log);
}

void
GLProgram::Update(Program::_Version version, VersionData& data)
{
	GLuint program = data.fProgram;
	// An earlier build of this version may have ended in the fallback; the new sources start over.
	data.fIsFallback = false;
	BindAttributeLocations(program);

	// Has to run before the start lines are worked out, because it sets fHeaderNumLines for a
	// verbose program.
	UpdateShaderSource(fProgram, version, data, false);

	bool verbose = fProgram && fProgram->IsCompilerVerbose();
	int vertexStart = verbose ? int(data.fHeaderNumLines) + fProgram->GetVertexKernelStartLine() : 0;
	int fragmentStart = verbose ? int(data.fHeaderNumLines) + fProgram->GetFragmentKernelStartLine() : 0;
	CompileShader(data.fVertexShader, "vertex", vertexStart);
	CompileShader(data.fFragmentShader, "fragment", fragmentStart);

	glLinkProgram(program);
	GLint linked = GL_FALSE;
	glGetProgramiv(program, GL_LINK_STATUS, &linked);
	// One check covers both compile and link errors. Verbose programs get the link log, others a
	// hint on how to turn the details on.
	if (!linked)
	{
		char* log = ReadInfoLog(program, true);
		if (verbose)
		{
			Kav_Log("%s", log);
		}
		else
		{
			Kav_Log("%s", kCompileFailedMessage);
		}
		free(log);
		if (fProgram && !fProgram->GetFallbackVertexSource().empty())
		{
			// The fallback goes into the same shader and program objects, so the names held in
			// data stay valid. The mark keeps CreateColorScaleOne from building a form out of
			// sources that failed here.
			data.fIsFallback = true;
			UpdateShaderSource(fProgram, version, data, true);
			glCompileShader(data.fVertexShader);
			glCompileShader(data.fFragmentShader);
			glLinkProgram(program);
		}
	}

	// Looked up after the last link, since linking again may move the locations. A uniform the
	// shader does not use gives -1.
	for (int i = 0; i < CommandBuffer::kNumUniformSlots; i++)
	{
		data.fUniformLocations[i] = glGetUniformLocation(program, kUniformNames[i]);
	}

	// glUniform calls write to the current program, so it has to be bound here. The sampler values
	// then stay in the program until it is linked again, and draws need not set them.
	glUseProgram(program);
	for (unsigned int slot = 0; slot < sizeof(kSamplerNames) / sizeof(kSamplerNames[0]); slot++)
	{
		glUniform1i(glGetUniformLocation(program, kSamplerNames[slot]), GLint(TextureUnitForSlot(slot)));
	}
	glUseProgram(0);
}

bool
GLProgram::BindColorScaleOne(Program::_Version version, uint32_t uniformUploads)
{
	// The version's own program is the source of the uniform values, and it is not built here: a
	// caller has to Bind or Build it first.
	if (!HasColorScaleOneForm(version) || !fData[version].fProgram)
	{
		return false;
	}
	ColorScaleOneData& one = fColorScaleOne[version];
	// A form that failed is not tried again until Update or Destroy clears the mark. Every return
	// of false comes before glUseProgram, so the program that was current stays current.
	if (one.fFailed || (!one.fProgram && !CreateColorScaleOne(version, one)))
	{
		return false;
	}
	glUseProgram(one.fProgram);
	// A form synced at count 40 is used as it stands while the count is 40; at 41 all its uniforms
	// are copied again.
	if (!one.fSynced || one.fSyncedUploads != uniformUploads)
	{
		CopyUniforms(fData[version].fProgram, one);
		one.fSynced = true;
		one.fSyncedUploads = uniformUploads;
	}
	return true;
}

// Unlike Bind, this does not build: a version that has no program yet leaves program 0 current.
void
GLProgram::Rebind(Program::_Version version)
{
	if ((unsigned int)version < Program::kNumVersions)
	{
		glUseProgram(fData[version].fProgram);
	}
}

// Only from the sources the version itself was built from, and only when
// every uniform can be copied one to one: anything else keeps the version.
bool
GLProgram::CreateColorScaleOne(Program::_Version version, ColorScaleOneData& one)
{
	// Set first so that each early return leaves the form marked as failed; only the end of a
	// successful build clears it.
	one.fFailed = true;
	if (fData[version].fIsFallback)
	{
		return false;
	}
	// A temporary record lets the form share CreateObjects and UpdateShaderSource without touching
	// the version's own data. Only the three GL names are kept from it.
	VersionData data;
	Reset(data);
	CreateObjects(data);
	one.fVertexShader = data.fVertexShader;
	one.fFragmentShader = data.fFragmentShader;
	GLuint program = one.fProgram = data.fProgram;
	BindAttributeLocations(program);
	UpdateShaderSource(fProgram, version, data, false, true);
	glCompileShader(one.fVertexShader);
	glCompileShader(one.fFragmentShader);
	glLinkProgram(program);
	GLint linked = GL_FALSE;
	glGetProgramiv(program, GL_LINK_STATUS, &linked);

	GLuint from = fData[version].fProgram;
	GLint count = 0;
	glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
	bool copyable = linked == GL_TRUE;
	one.fCopies.clear();
	for (GLint i = 0; copyable && i < count; i++)
	{
		char name[256];
		GLint size = 0;
		GLenum type = 0;
		glGetActiveUniform(program, GLuint(i), sizeof(name), NULL, &size, &type, name);
		UniformCopy copy = { glGetUniformLocation(from, name), glGetUniformLocation(program, name), FindUniformUpload(type) };
		// A size above 1 means a uniform array, which the single-value uploads cannot carry. A
		// location of -1 on either side means the value has no source or no target. The first
		// uniform to fail ends the loop.
		copyable = size == 1 && copy.fFrom >= 0 && copy.fTo >= 0 && copy.fUpload < kNumUniformUploads;
		one.fCopies.push_back(copy);
	}
	// Reached after a failed link as well. The copies are cleared because the list may already
	// hold entries, the rejected one among them.
	if (!copyable)
	{
		glDeleteShader(one.fVertexShader);
		glDeleteShader(one.fFragmentShader);
		glDeleteProgram(program);
		one.fProgram = one.fVertexShader = one.fFragmentShader = 0;
		one.fCopies.clear();
		return false;
	}
	one.fFailed = false;
	// Makes BindColorScaleOne copy the uniforms on first use, whatever the upload count is.
	one.fSynced = false;
	return true;
}

// The form is current; the values are read back from the version's program.
void
GLProgram::CopyUniforms(unsigned int from, const ColorScaleOneData& one)
{
	for (const UniformCopy& copy : one.fCopies)
	{
		const UniformUpload& upload = kUniformUploads[copy.fUpload];
		if (upload.fFloats)
		{
			// Sixteen floats hold the largest float type in the table, a 4 by 4 matrix; the four
			// ints below do the same for the integer vectors.
			GLfloat values[16];
			glGetUniformfv(from, copy.fFrom, values);
			upload.fFloats(copy.fTo, values);
		}
		else
		{
			GLint values[4];
			glGetUniformiv(from, copy.fFrom, values);
			upload.fInts(copy.fTo, values);
		}
	}
}

void
GLProgram::DestroyColorScaleOne()
{
	for (ColorScaleOneData& one : fColorScaleOne)
	{
		// A form that failed has already deleted its objects and holds 0, so only its marks are
		// left to clear.
		if (one.fProgram)
		{
			glDeleteShader(one.fVertexShader);
			glDeleteShader(one.fFragmentShader);
			glDeleteProgram(one.fProgram);
		}
		one.fProgram = one.fVertexShader = one.fFragmentShader = 0;
		one.fFailed = false;
		one.fSynced = false;
		one.fCopies.clear();
	}
}

} // namespace Kav
