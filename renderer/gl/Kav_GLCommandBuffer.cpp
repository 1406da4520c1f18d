/*
 * Records rendering calls as a stream of opcodes with their arguments, and later replays that
 * stream as GL calls. Uniform binds are not written at once: they wait in slots until a draw,
 * which writes those the current program version has not yet received. Programs not built at
 * recording time are queued for PrepareForExecute, and their uniforms look up their locations
 * during the replay. Texture pixels travel in a separate buffer that Execute uploads before the
 * first command. The replay keeps its own program, geometry and version, apart from those of the
 * recording.
 */
#include "Kav_GLCommandBuffer.h"

#include "Kav_BlendMode.h"
#include "Kav_FrameBufferObject.h"
#include "Kav_GL.h"
#include "Kav_GLExtensions.h"
#include "Kav_GLFrameBufferObject.h"
#include "Kav_GLGeometry.h"
#include "Kav_GLProgram.h"
#include "Kav_GLTexture.h"
#include "Kav_MTimeTransform.h"
#include "Kav_Texture.h"
#include "Kav_Uniform.h"

#include <algorithm>
#include <string.h>

namespace Kav
{

namespace
{

// Every bind gets a new stamp, also when the same uniform is bound again.
// Stamps start at 1: a program version's record starts at 0, meaning "never
// sent", so the very first binding must differ from it.
uint32_t sTimestamp = 1;

// Uniform uploads replayed so far, by every command buffer: a program's
// colour-scale-one form copies the uniforms again when this moved.
uint32_t sUniformUploads = 0;

// Whether the vertices [first, first + count) of client memory, colours at
// colors, all carry the colour scale 255, 255, 255, 255.
bool
AreOpaqueWhite(const void* colors, uint32_t first, uint32_t count)
{
	// Geometry without colours in client memory cannot be scanned, so it counts as not white.
	if (!colors)
	{
		return false;
	}
	// The colours sit inside the vertices, so the scan steps by a whole vertex: first = 10 starts
	// 10 * sizeof(Vertex) bytes after colors.
	const unsigned char* color = static_cast<const unsigned char*>(colors) + size_t(first) * sizeof(Geometry::Vertex);
	for (uint32_t i = 0; i < count; i++, color += sizeof(Geometry::Vertex))
	{
		uint32_t value;
		// Comparing the four bytes as one word works in either byte order, since they must all be
		// 255. The copy avoids an unaligned read.
		memcpy(&value, color, sizeof(value));
		if (value != 0xFFFFFFFFu)
		{
			return false;
		}
	}
	return true;
}

} // namespace

// fMaskMatricesEnabled starts at -1, unknown, so it equals neither 0 nor 1 and the first draw that
// checks it sets the arrays.
GLCommandBuffer::GLCommandBuffer(Kav_Allocator* allocator) :
	CommandBuffer(allocator),
	fRecordedVersion(0),
	fReplayedVersion(0),
	fCurrentProgram(NULL),
	fReplayedProgram(NULL),
	fReplayedGeometry(NULL),
	fReplayedBatch(NULL),
	fColorScaleOneBound(false),
	fMaskMatricesEnabled(-1),
	fViewProjectionProgram(NULL),
	fViewProjectionVersion(0),
	fViewProjectionUploads(0),
	fDefaultFBO(0),
	fTimeGPU(0.0f),
	fCurrentTimeTransform(NULL)
{
	for (int i = 0; i < kNumUniformSlots; i++)
	{
		fUniformUpdates[i].fUniform = NULL;
		fUniformUpdates[i].fTimestamp = 0;
	}
	for (int i = 0; i < kNumQueryableParams; i++)
	{
		fCachedParams[i] = 0;
	}
}

unsigned int
GLCommandBuffer::GLFactorForParam(int param)
{
	static const GLenum kFactors[BlendMode::kNumParams] = {
		GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR,
		GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE
	};
	// The table is indexed by the BlendMode parameter, so its order has to follow that enum. A
	// value outside it becomes GL_SRC_ALPHA.
	if (param < 0 || param >= BlendMode::kNumParams)
	{
		return GL_SRC_ALPHA;
	}
	return kFactors[param];
}

unsigned int
GLCommandBuffer::GLModeForGeometryMode(Geometry::_Mode mode)
{
	switch (mode)
	{
		case Geometry::kTriangleStrip:
			return GL_TRIANGLE_STRIP;
		case Geometry::kTriangleFan:
			return GL_TRIANGLE_FAN;
		case Geometry::kLineLoop:
			return GL_LINE_LOOP;
		case Geometry::kLines:
			return GL_LINES;
		default:
			return GL_TRIANGLES;
	}
}

void
GLCommandBuffer::WriteOpcode(Opcode opcode)
{
	// The opcode goes first and its arguments follow without a length or a tag. The replay must
	// read the same types in the same order, or each later command is read from the wrong place.
	// The command count bounds the loop in Execute.
	Write<uint32_t>(opcode);
	CountCommand();
}

void
GLCommandBuffer::WritePointer(const void* pointer)
{
	// The stream keeps the bare address, so the GPU object behind it must stay alive until the
	// replay.
	Write<const void*>(pointer);
}

void*
GLCommandBuffer::ReadPointer()
{
	return const_cast<void*>(Read<const void*>());
}

void
GLCommandBuffer::Initialize()
{
	// These calls need a current GL context. They set the starting state, which the recorded
	// commands then change.
	glDisable(GL_DEPTH_TEST);
	glDisable(GL_STENCIL_TEST);
	glDisable(GL_SCISSOR_TEST);
	glDisable(GL_CULL_FACE);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	for (GLuint i = 0; i < 4; i++)
	{
		glEnableVertexAttribArray(i);
	}
	// The frame buffer bound at this moment becomes the default one, so the screen's has to be
	// bound when Initialize runs.
	InitializeFBO();
	InitializeCachedParams();
	GetMaxTextureSize();
}

void
GLCommandBuffer::Denitialize()
{
}

void
GLCommandBuffer::ClearUserUniforms()
{
	static const unsigned int kUserSlots[] = {
		kMaskMatrix0, kMaskMatrix1, kMaskMatrix2, kUserData0, kUserData1, kUserData2, kUserData3
	};
	for (unsigned int slot : kUserSlots)
	{
		// An empty slot is skipped by ApplyUniforms, so a later program is not sent another
		// object's user data or mask matrix. The old stamp can stay, because the next bind
		// replaces it.
		fUniformUpdates[slot].fUniform = NULL;
	}
}

void
GLCommandBuffer::BindFrameBufferObject(FrameBufferObject* fbo)
{
	if (!fbo)
	{
		WriteOpcode(kBindDefaultFrameBuffer);
		return;
	}
	WriteOpcode(kBindFrameBufferObject);
	WritePointer(fbo->GetGPUResource());
}

void
GLCommandBuffer::BindGeometry(Geometry* geometry)
{
	WriteOpcode(kBindGeometry);
	WritePointer(geometry->GetGPUResource());
}

void
GLCommandBuffer::BindTexture(Texture* texture, unsigned int unit)
{
	WriteOpcode(kBindTexture);
	Write<uint32_t>(unit);
	WritePointer(texture->GetGPUResource());
}

void
GLCommandBuffer::BindUniform(Uniform* uniform, unsigned int slot)
{
	if (slot >= kNumUniformSlots)
	{
		return;
	}
	// Nothing enters the stream here. The value is read at the draw, so the uniform must live
	// until then, and a value set between bind and draw is the one sent.
	fUniformUpdates[slot].fUniform = uniform;
	fUniformUpdates[slot].fTimestamp = sTimestamp++;
}

void
GLCommandBuffer::BindProgram(Program* program, Program::_Version version)
{
	WriteOpcode(kBindProgram);
	Write<uint32_t>(version);
	GPUResource* gpuProgram = program->GetGPUResource();
	WritePointer(gpuProgram);
	// A version is queued once, however often it is bound before it is built. The pair is the key
	// because one program can have several versions waiting.
	if (gpuProgram && !static_cast<GLProgram*>(gpuProgram)->IsBuilt(version))
	{
		std::pair<GPUResource*, uint32_t> entry(gpuProgram, version);
		if (std::find(fUnbuiltPrograms.begin(), fUnbuiltPrograms.end(), entry) == fUnbuiltPrograms.end())
		{
			fUnbuiltPrograms.push_back(entry);
		}
	}
	// Draws use these three to find the version's uniform records and the time transform. Binding
	// another program therefore changes which uniforms count as already sent.
	fRecordedVersion = version;
	fCurrentProgram = program;
	fCurrentTimeTransform = program->GetTimeTransform();
}

void
GLCommandBuffer::SetBlendEnabled(bool enabled)
{
	WriteOpcode(enabled ? kEnableBlend : kDisableBlend);
}

void
GLCommandBuffer::SetBlendFunction(const BlendMode& mode)
{
	WriteOpcode(kSetBlendFunction);
	// The stream carries GL's own factors, so the replay can pass them on without translating.
	Write<uint32_t>(GLFactorForParam(mode.fSrcColor));
	Write<uint32_t>(GLFactorForParam(mode.fDstColor));
	Write<uint32_t>(GLFactorForParam(mode.fSrcAlpha));
	Write<uint32_t>(GLFactorForParam(mode.fDstAlpha));
}

// "disabled" is expressed with the blend on/off commands.
void
GLCommandBuffer::SetBlendEquation(RenderTypes::_BlendEquation equation)
{
	// Any equation other than the two subtracting ones is recorded as an addition.
	GLenum value = GL_FUNC_ADD;
	if (equation == RenderTypes::kSubtractEquation)
	{
		value = GL_FUNC_SUBTRACT;
	}
	else if (equation == RenderTypes::kReverseSubtractEquation)
	{
		value = GL_FUNC_REVERSE_SUBTRACT;
	}
	WriteOpcode(kSetBlendEquation);
	Write<uint32_t>(value);
}

void
GLCommandBuffer::SetViewport(int x, int y, int width, int height)
{
	WriteOpcode(kSetViewport);
	Write<int32_t>(x);
	Write<int32_t>(y);
	Write<int32_t>(width);
	Write<int32_t>(height);
}

void
GLCommandBuffer::SetScissorEnabled(bool enabled)
{
	WriteOpcode(enabled ? kEnableScissor : kDisableScissor);
}

void
GLCommandBuffer::SetScissorRegion(int x, int y, int width, int height)
{
	WriteOpcode(kSetScissorRegion);
	Write<int32_t>(x);
	Write<int32_t>(y);
	Write<int32_t>(width);
	Write<int32_t>(height);
}

void
GLCommandBuffer::SetMultisampleEnabled(bool enabled)
{
	WriteOpcode(enabled ? kEnableMultisample : kDisableMultisample);
}

void
GLCommandBuffer::Clear(float r, float g, float b, float a)
{
	WriteOpcode(kClear);
	Write<float>(r);
	Write<float>(g);
	Write<float>(b);
	Write<float>(a);
}

void
GLCommandBuffer::Draw(unsigned int offset, unsigned int count, Geometry::_Mode mode)
{
	if (fCurrentProgram)
	{
		// The uniforms must enter the stream before the draw opcode, since the replay runs the
		// commands in order.
		ApplyUniforms(fCurrentProgram->GetGPUResource());
	}
	WriteOpcode(kDrawArrays);
	Write<uint32_t>(GLModeForGeometryMode(mode));
	Write<uint32_t>(offset);
	Write<uint32_t>(count);
}

// Indices always start at the beginning of the bound index buffer.
void
GLCommandBuffer::DrawIndexed(unsigned int offset, unsigned int count, Geometry::_Mode mode)
{
	if (fCurrentProgram)
	{
		ApplyUniforms(fCurrentProgram->GetGPUResource());
	}
	WriteOpcode(kDrawElements);
	Write<uint32_t>(GLModeForGeometryMode(mode));
	Write<uint32_t>(count);
}

int
GLCommandBuffer::GetCachedParam(QueryableParams param)
{
	// This answers from the cache and asks GL nothing; parameters other than the texture size give
	// -1.
	if (param != kMaxTextureSize)
	{
		return -1;
	}
	return fCachedParams[param];
}

void
GLCommandBuffer::PrepareForExecute()
{
	for (const auto& unbuilt : fUnbuiltPrograms)
	{
		// Building has to come before Execute: the deferred uniforms recorded for these programs
		// need their locations by then.
		static_cast<GLProgram*>(unbuilt.first)->Build(Program::_Version(unbuilt.second));
	}
	fUnbuiltPrograms.clear();
}

// The texture's GL object was made in an earlier Swap or in this one, and
// stays until a later Swap: the replay finds it alive.
bool
GLCommandBuffer::DeferUpdate(CPUResource* resource)
{
	if (!CanDeferUpdate(*resource))
	{
		return false;
	}
	Texture* texture = static_cast<Texture*>(resource);
	GLTexture* target = static_cast<GLTexture*>(resource->GetGPUResource());
	// A texture without CPU pixels adds no record, yet the update still counts as handled.
	if (const unsigned char* data = texture->GetData())
	{
		GLTexture::Upload upload = target->PrepareUpload(*texture);
		size_t size = GLTexture::UploadSize(upload);
		size_t start = fUploads.size();
		// Each record is the target pointer, the upload description and then the pixels, packed
		// without padding. That is why both ends use memcpy for the first two parts.
		fUploads.resize(start + sizeof(target) + sizeof(upload) + size);
		unsigned char* out = fUploads.data() + start;
		memcpy(out, &target, sizeof(target));
		memcpy(out + sizeof(target), &upload, sizeof(upload));
		// The pixels are copied from the offset the upload gives, so the texture may release or
		// change its own data before the replay.
		memcpy(out + sizeof(target) + sizeof(upload), data + GLTexture::UploadOffset(upload), size);
	}
	texture->ReleaseData();
	return true;
}

bool
GLCommandBuffer::CanDeferUpdate(const CPUResource& resource) const
{
	// A VideoTexture reports kVideoTexture, so its updates are refused here.
	return resource.GetType() == CPUResource::kTexture;
}

void
GLCommandBuffer::ExecuteUploads()
{
	const unsigned char* in = fUploads.data();
	const unsigned char* end = in + fUploads.size();
	while (in < end)
	{
		GLTexture* target;
		GLTexture::Upload upload;
		memcpy(&target, in, sizeof(target));
		memcpy(&upload, in + sizeof(target), sizeof(upload));
		in += sizeof(target) + sizeof(upload);
		// The step past the pixels uses the same UploadSize as the recording, which lands on the
		// next record.
		target->DoUpload(upload, in);
		in += GLTexture::UploadSize(upload);
	}
	fUploads.clear();
}

void
GLCommandBuffer::InitializeFBO()
{
	GLint name = 0;
	glGetIntegerv(GL_FRAMEBUFFER_BINDING, &name);
	fDefaultFBO = name;
}

void
GLCommandBuffer::InitializeCachedParams()
{
	fCachedParams[kMaxTextureSize] = -1;
}

void
GLCommandBuffer::CacheQueryParam(QueryableParams param)
{
	if (param != kMaxTextureSize)
	{
		return;
	}
	// If the query fails, GL leaves the variable alone and the cache keeps -1.
	GLint value = -1;
	glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
	fCachedParams[param] = value;
}

// The total time may be transformed by the program's effect for this draw
// only: the uniform holds real time again afterwards.
void
GLCommandBuffer::ApplyUniforms(GPUResource* program)
{
	if (!program)
	{
		return;
	}
	Uniform* totalTime = fUniformUpdates[kTotalTime].fUniform;
	float rawTime = 0.0f;
	bool transformed = false;
	if (fCurrentTimeTransform && totalTime)
	{
		// The untransformed time is saved before Apply, which may write a new value into the
		// uniform.
		totalTime->GetValue(rawTime);
		transformed = fCurrentTimeTransform->Apply(totalTime, &rawTime, fUniformUpdates[kTotalTime].fTimestamp);
	}

	GLProgram::VersionData& data = static_cast<GLProgram*>(program)->GetVersionData(Program::_Version(fRecordedVersion));
	for (unsigned int slot = 0; slot < kNumUniformSlots; slot++)
	{
		const UniformUpdate& update = fUniformUpdates[slot];
		// The stamps are kept for each program version. If a slot bound with stamp 7 meets a
		// record of 5, it is sent and the record becomes 7. The next draw with that version skips
		// it, while another version still gets it.
		if (update.fUniform && update.fTimestamp != data.fTimestamps[slot])
		{
			ApplyUniform(program, slot);
		}
	}

	if (transformed)
	{
		// The uniform is shared by later draws, so leaving the transformed time in it would make
		// the next transform start from the wrong value.
		totalTime->SetValue(rawTime);
	}
}

void
GLCommandBuffer::ApplyUniform(GPUResource* program, unsigned int slot)
{
	const UniformUpdate& update = fUniformUpdates[slot];
	GLProgram::VersionData& data = static_cast<GLProgram*>(program)->GetVersionData(Program::_Version(fRecordedVersion));
	// The record is updated before the location is checked, so a uniform this program lacks is not
	// tried again until its next bind.
	data.fTimestamps[slot] = update.fTimestamp;

	Uniform* uniform = update.fUniform;
	Uniform::_DataType type = uniform->GetDataType();
	if (type < Uniform::kScalar || type >= Uniform::kNumDataTypes)
	{
		return;
	}
	// With a program name the location can be written now. Without one, the program and slot are
	// written instead and ExecuteDeferredUniform finds the location.
	if (program->GetNameHandle())
	{
		int32_t location = data.fUniformLocations[slot];
		if (location < 0)
		{
			return;
		}
		// The typed opcodes must follow the order of the data types: kVec3 is 2, and
		// kUniformScalar + 2 has to be kUniformVec3.
		WriteOpcode(Opcode(kUniformScalar + type));
		Write<int32_t>(location);
	}
	else
	{
		WriteOpcode(Opcode(kDeferredUniformScalar + type));
		WritePointer(program);
		Write<uint32_t>(slot);
	}
	WriteUniform(uniform);
}

void
GLCommandBuffer::WriteUniform(Uniform* uniform)
{
	uint32_t size = uniform->GetSizeInBytes();
	if (size)
	{
		// No size is written, because the opcode fixes it: a mat3 is 9 floats, 36 bytes, on both
		// sides.
		WriteBytes(uniform->GetData(), size);
	}
}

void
GLCommandBuffer::ReadUniformValue(Opcode typed, int location)
{
	// Sixteen floats hold the largest type, a mat4.
	float values[16];
	switch (typed)
	{
		case kUniformScalar:
			glUniform1f(location, Read<float>());
			break;
		case kUniformVec2:
			ReadBytes(values, 2 * sizeof(float));
			glUniform2fv(location, 1, values);
			break;
		case kUniformVec3:
			ReadBytes(values, 3 * sizeof(float));
			glUniform3fv(location, 1, values);
			break;
		case kUniformVec4:
			ReadBytes(values, 4 * sizeof(float));
			glUniform4fv(location, 1, values);
			break;
		case kUniformMat3:
			ReadBytes(values, 9 * sizeof(float));
			// The matrices are stored by columns, and OpenGL ES 2 accepts only GL_FALSE for the
			// transpose argument.
			glUniformMatrix3fv(location, 1, GL_FALSE, values);
			break;
		case kUniformMat4:
			ReadBytes(values, 16 * sizeof(float));
			glUniformMatrix4fv(location, 1, GL_FALSE, values);
			break;
		default:
			break;
	}
}

float
GLCommandBuffer::Execute(bool measureGPU)
{
	// Uploads run before the commands, so the draws of this replay sample the new pixels.
	ExecuteUploads();
	BeginRead();
	// Nothing is assumed about what was bound since the last replay. The -1 makes the first draw
	// that checks the mask arrays set them again.
	fReplayedProgram = NULL;
	fReplayedGeometry = NULL;
	fColorScaleOneBound = false;
	fMaskMatricesEnabled = -1;
	uint32_t count = GetNumCommands();
	for (uint32_t i = 0; i < count && !AtEnd(); i++)
	{
		ExecuteCommand(Read<uint32_t>());
	}
	// The next frame's commands may upload uniforms before binding a program.
	LeaveColorScaleOne();
	ResetStream();
	// A batch is marked drawn when another one replaces it during the replay, so the last one
	// still has to be marked here.
	if (fReplayedBatch)
	{
		fReplayedBatch->MarkDrawn();
		fReplayedBatch = NULL;
	}
	return fTimeGPU;
}

// Each group of commands reads its own arguments.
void
GLCommandBuffer::ExecuteCommand(uint32_t opcode)
{
	switch (opcode)
	{
		case kBindFrameBufferObject:
		case kBindDefaultFrameBuffer:
		case kBindGeometry:
		case kBindTexture:
		case kBindProgram:
			ExecuteBind(opcode);
			break;
		case kUniformScalar:
		case kUniformVec2:
		case kUniformVec3:
		case kUniformVec4:
		case kUniformMat3:
		case kUniformMat4:
		{
			int32_t location = Read<int32_t>();
			// The location is read before this call, but the value after it: glUniform writes to
			// the current program, which must be the version's own by then.
			LeaveColorScaleOne();
			// The moved counter makes the cached view-projection matrix stale and tells the
			// colour-scale-one form to copy the uniforms again.
			sUniformUploads++;
			ReadUniformValue(Opcode(opcode), location);
			break;
		}
		case kDeferredUniformScalar:
		case kDeferredUniformVec2:
		case kDeferredUniformVec3:
		case kDeferredUniformVec4:
		case kDeferredUniformMat3:
		case kDeferredUniformMat4:
			ExecuteDeferredUniform(opcode);
			break;
		case kEnableBlend:
		case kDisableBlend:
		case kSetBlendFunction:
		case kSetBlendEquation:
			ExecuteBlend(opcode);
			break;
		case kSetViewport:
		case kSetScissorRegion:
		case kEnableScissor:
		case kDisableScissor:
			ExecuteRegion(opcode);
			break;
		case kClear:
		case kDrawArrays:
		case kDrawElements:
			ExecuteDraw(opcode);
			break;
		default:
			// Multisample switches and unknown opcodes carry no arguments.
			break;
	}
}

void
GLCommandBuffer::ExecuteBind(uint32_t opcode)
{
	switch (opcode)
	{
		case kBindFrameBufferObject:
			// The pointer is read even when it is null, which keeps the stream in step; the bind
			// is then skipped.
			if (GLFrameBufferObject* fbo = static_cast<GLFrameBufferObject*>(ReadPointer()))
			{
				fbo->Bind();
			}
			break;
		case kBindDefaultFrameBuffer:
			glBindFramebuffer(GL_FRAMEBUFFER, fDefaultFBO);
			break;
		case kBindGeometry:
			fReplayedGeometry = static_cast<GLGeometry*>(ReadPointer());
			if (fReplayedGeometry)
			{
				fReplayedGeometry->Bind();
				// With batches A, A, B, the second A changes nothing, B marks A as drawn, and the
				// end of Execute marks B. Other geometry in between leaves the batch waiting.
				if (fReplayedGeometry->IsBatch() && fReplayedGeometry != fReplayedBatch)
				{
					if (fReplayedBatch)
					{
						fReplayedBatch->MarkDrawn();
					}
					fReplayedBatch = fReplayedGeometry;
				}
			}
			break;
		case kBindTexture:
		{
			uint32_t unit = Read<uint32_t>();
			if (GLTexture* texture = static_cast<GLTexture*>(ReadPointer()))
			{
				texture->Bind(GLProgram::TextureUnitForSlot(unit));
			}
			break;
		}
		case kBindProgram:
		{
			fReplayedVersion = Read<uint32_t>();
			fReplayedProgram = static_cast<GLProgram*>(ReadPointer());
			// Binding a program replaces whichever form was current, so the flag is cleared
			// without a Rebind.
			fColorScaleOneBound = false;
			if (fReplayedProgram)
			{
				fReplayedProgram->Bind(Program::_Version(fReplayedVersion));
			}
			break;
		}
		default:
			break;
	}
}

// The location is looked up now: the program was built after the uniform
// was recorded.
void
GLCommandBuffer::ExecuteDeferredUniform(uint32_t opcode)
{
	GLProgram* program = static_cast<GLProgram*>(ReadPointer());
	uint32_t slot = Read<uint32_t>();
	LeaveColorScaleOne();
	sUniformUploads++;
	// GL ignores a uniform call at location -1. An unusable program or slot therefore uploads
	// nothing, while ReadUniformValue still consumes the floats.
	int32_t location = -1;
	if (program && slot < kNumUniformSlots && fReplayedVersion < Program::kNumVersions)
	{
		location = program->GetVersionData(Program::_Version(fReplayedVersion)).fUniformLocations[slot];
	}
	// This maps the deferred opcode to its typed twin: kDeferredUniformVec2 is one past the
	// scalar, which gives kUniformVec2.
	ReadUniformValue(Opcode(opcode - kDeferredUniformScalar + kUniformScalar), location);
}

void
GLCommandBuffer::ExecuteBlend(uint32_t opcode)
{
	switch (opcode)
	{
		case kEnableBlend:
			glEnable(GL_BLEND);
			break;
		case kDisableBlend:
			glDisable(GL_BLEND);
			break;
		case kSetBlendFunction:
		{
			// Each value gets its own statement because C++ does not fix the order in which call
			// arguments are evaluated, and the stream must be read in the order it was written.
			uint32_t srcColor = Read<uint32_t>();
			uint32_t dstColor = Read<uint32_t>();
			uint32_t srcAlpha = Read<uint32_t>();
			uint32_t dstAlpha = Read<uint32_t>();
			glBlendFuncSeparate(srcColor, dstColor, srcAlpha, dstAlpha);
			break;
		}
		case kSetBlendEquation:
			glBlendEquation(Read<uint32_t>());
			break;
		default:
			break;
	}
}

// The viewport and the scissor test.
void
GLCommandBuffer::ExecuteRegion(uint32_t opcode)
{
	// The two switches have no arguments, so they return before the four reads below.
	if (opcode == kEnableScissor)
	{
		glEnable(GL_SCISSOR_TEST);
		return;
	}
	if (opcode == kDisableScissor)
	{
		glDisable(GL_SCISSOR_TEST);
		return;
	}
	int32_t x = Read<int32_t>();
	int32_t y = Read<int32_t>();
	int32_t width = Read<int32_t>();
	int32_t height = Read<int32_t>();
	if (opcode == kSetViewport)
	{
		glViewport(x, y, width, height);
	}
	else
	{
		glScissor(x, y, width, height);
	}
}

void
GLCommandBuffer::ExecuteDraw(uint32_t opcode)
{
	switch (opcode)
	{
		case kClear:
		{
			float r = Read<float>();
			float g = Read<float>();
			float b = Read<float>();
			float a = Read<float>();
			glClearColor(r, g, b, a);
			// The scissor test limits glClear too: with it enabled, only the scissor region is
			// cleared.
			glClear(GL_COLOR_BUFFER_BIT);
			break;
		}
		case kDrawArrays:
		{
			uint32_t mode = Read<uint32_t>();
			uint32_t first = Read<uint32_t>();
			uint32_t vertexCount = Read<uint32_t>();
			// Both choices come before the draw, since they change the program and the attribute
			// arrays it uses.
			ChooseColorScaleForm(first, vertexCount);
			ChooseMaskMatrices();
			DrawArrays(mode, first, vertexCount);
			break;
		}
		case kDrawElements:
		{
			uint32_t mode = Read<uint32_t>();
			uint32_t indexCount = Read<uint32_t>();
			// The white scan needs a run of vertices, and an indexed draw gives only a number of
			// indices, so it uses the version's own program.
			LeaveColorScaleOne();
			ChooseMaskMatrices();
			// NULL means offset 0 in the bound index buffer, and the indices are 16 bits wide.
			glDrawElements(mode, indexCount, GL_UNSIGNED_SHORT, NULL);
			break;
		}
		default:
			break;
	}
}

// A strip drawn from client memory goes to GL as a list of the same
// triangles (GLStripTriangles).
void
GLCommandBuffer::DrawArrays(uint32_t mode, uint32_t first, uint32_t count)
{
	const void* vertices = fReplayedGeometry ? fReplayedGeometry->GetClientVertices() : nullptr;
	// A strip of n vertices makes n - 2 triangles, so 6 vertices give 4. With 3 there is one
	// triangle and nothing to gain. Geometry without client vertices is drawn as a strip.
	if (mode == GL_TRIANGLE_STRIP && vertices && count >= 4)
	{
		fStripTriangles.Build(vertices, sizeof(Geometry::Vertex), first, count, ReplayedViewProjection());
		// When this answers false, the plain strip call below draws the vertices instead. OpenGL
		// ES 2 takes 32-bit indices only through an extension, hence the question.
		if (fStripTriangles.Draw(GLExtensions::HasUintIndices()))
		{
			return;
		}
	}
	glDrawArrays(mode, first, count);
}

const float*
GLCommandBuffer::ReplayedViewProjection()
{
	if (!fReplayedProgram || fReplayedVersion >= Program::kNumVersions)
	{
		return nullptr;
	}
	// Reading a uniform back from GL can be slow, so the matrix is kept until the program, the
	// version or the upload count changes. Any uniform upload counts, even one that did not touch
	// this matrix.
	if (fViewProjectionProgram != fReplayedProgram || fViewProjectionVersion != fReplayedVersion
		|| fViewProjectionUploads != sUniformUploads)
	{
		const GLProgram::VersionData& data = fReplayedProgram->GetVersionData(Program::_Version(fReplayedVersion));
		int32_t location = data.fUniformLocations[kViewProjectionMatrix];
		// Without a built program or a matrix in it there is nothing to read, and the caller gets
		// null.
		if (!data.fProgram || location < 0)
		{
			return nullptr;
		}
		// The matrix is read from the version's own program, which is where the uploads go, even
		// while the colour-scale-one form is bound.
		glGetUniformfv(data.fProgram, location, fViewProjection);
		fViewProjectionProgram = fReplayedProgram;
		fViewProjectionVersion = fReplayedVersion;
		fViewProjectionUploads = sUniformUploads;
	}
	return fViewProjection;
}

// A draw from client memory whose vertices are all opaque white uses the
// program's colour-scale-one form; the scan stops at the first other colour.
// Switching to the form costs a program change and maybe a copy of the
// uniforms, more than it saves on a few small quads (the passes of a graph
// effect, one object each): small draws switch only when the form is bound.
void
GLCommandBuffer::ChooseColorScaleForm(uint32_t first, uint32_t count)
{
	const uint32_t kMinimumSwitchVertices = 64;
	// The cheap tests come first and the scan last. A white draw of 40 vertices stays with the
	// version's own program, but uses the form if an earlier draw left it bound.
	bool one = fReplayedProgram && fReplayedProgram->MayBindColorScaleOne(Program::_Version(fReplayedVersion)) && fReplayedGeometry
		&& (fColorScaleOneBound || count >= kMinimumSwitchVertices)
		&& AreOpaqueWhite(fReplayedGeometry->GetClientColorScales(), first, count);
	if (one == fColorScaleOneBound)
	{
		return;
	}
	if (one)
	{
		// The flag takes the result, so if the form could not be bound, later uniform uploads do
		// not try to leave it.
		fColorScaleOneBound = fReplayedProgram->BindColorScaleOne(Program::_Version(fReplayedVersion), sUniformUploads);
		return;
	}
	LeaveColorScaleOne();
}

// The per-vertex mask versions read the batch's mask matrices; every other
// draw from client memory leaves the arrays off, so that no draw reads those
// of a batch geometry that is gone. Geometry in its own vertex array object
// never has them on, nor draws with those versions.
void
GLCommandBuffer::ChooseMaskMatrices()
{
	// Which arrays are enabled is part of a vertex array object's state. The remembered value
	// describes only draws made without one, so it stays as it is here.
	if (fReplayedGeometry && fReplayedGeometry->GetVertexArrayName())
	{
		return;
	}
	int wanted = fReplayedProgram && Program::ReadsVertexMask(Program::_Version(fReplayedVersion)) && fReplayedGeometry
		&& fReplayedGeometry->HasMaskMatrices();
	// GL is called only on a change, so a run of similar draws costs one switch.
	if (wanted != fMaskMatricesEnabled)
	{
		GLGeometry::SetMaskMatricesEnabled(wanted != 0);
		fMaskMatricesEnabled = wanted;
	}
}

// Uniform uploads go to the current program: the version's own program is
// made current again first.
void
GLCommandBuffer::LeaveColorScaleOne()
{
	if (fColorScaleOneBound)
	{
		fColorScaleOneBound = false;
		// The program and version are still those the form was bound for: binding another program
		// clears the flag first.
		fReplayedProgram->Rebind(Program::_Version(fReplayedVersion));
	}
}

} // namespace Kav
