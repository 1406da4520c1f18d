/*
 * These tests record rendering calls into a command buffer and then read the raw bytes back, so no
 * GL context is needed. Each command is a four-byte opcode followed by arguments whose size
 * depends on that opcode, and a small decoder turns the stream into a list the tests can index.
 * They cover how the buffer grows, what each call encodes, when bound uniforms are written, and
 * how a time transform is undone. Uniforms are the subtle part: binding one writes nothing, and a
 * later draw emits it if the current program version has not received it yet.
 */
#include "Kav_BlendMode.h"
#include "Kav_GLCommandBuffer.h"
#include "Kav_GLProgram.h"
#include "Kav_Geometry.h"
#include "Kav_MTimeTransform.h"
#include "Kav_Program.h"
#include "Kav_Uniform.h"

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <string.h>
#include <vector>

using namespace Kav;

namespace
{

// A program whose GPU object is a GL program with no GL work done yet, as
// the renderer's queues leave it until Swap.
struct BoundProgram
{
		BoundProgram() :
			program(NULL) { program.SetGPUResource(new GLProgram()); }
		// Runs before the program member is destroyed, so the GPU object is released while its
		// owner still exists.
		~BoundProgram() { program.ReleaseGPUResource(); }
		GLProgram* gpu() { return static_cast<GLProgram*>(program.GetGPUResource()); }
		Program program;
};

// One decoded command. The argument bytes do not include the opcode, so offsets into them start at
// 0.
struct Command
{
		uint32_t opcode;
		std::vector<unsigned char> arguments;
};

// Argument size in bytes, indexed by opcode and without the opcode itself. The opcode must be
// below kNumOpcodes, as the index is not checked. Sizes with a pointer in them assume eight bytes
// for it: opcode 11 takes 16, made of a pointer, a four-byte number and one float.
uint32_t
ArgumentBytes(uint32_t opcode)
{
	static const uint32_t kSizes[GLCommandBuffer::kNumOpcodes] = {
		8, 0, 8, 12, 12, 8, 12, 16, 20, 40, 68, 16, 20, 24, 28, 48, 76,
		0, 0, 16, 4, 16, 0, 0, 16, 0, 0, 16, 12, 8
	};
	return kSizes[opcode];
}

// Walks the stream from one opcode to the next. No length is stored in the stream, so a wrong
// entry in the size table would misread everything after that command. A buffer with null bytes
// gives an empty list.
std::vector<Command>
Decode(const CommandBuffer& buffer)
{
	std::vector<Command> result;
	const unsigned char* p = buffer.GetBytes();
	const unsigned char* end = p + buffer.GetNumBytes();
	while (p && p < end)
	{
		Command command;
		memcpy(&command.opcode, p, 4);
		p += 4;
		uint32_t size = ArgumentBytes(command.opcode);
		command.arguments.assign(p, p + size);
		p += size;
		result.push_back(command);
	}
	return result;
}

// Copies the bytes out, since a value in the stream need not be aligned for its type. The offset
// plus the size of T must stay within the command's arguments.
template <typename T>
T
ArgumentAt(const Command& command, size_t offset)
{
	T value;
	memcpy(&value, &command.arguments[offset], sizeof(T));
	return value;
}

// Saves the untouched time in rawTime before changing the uniform, which gives the caller what it
// needs to restore it. Returning true reports that a change was made.
struct TimesTen : MTimeTransform
{
		virtual bool Apply(Uniform* totalTime, float* rawTime, uint32_t stamp)
		{
			float t;
			totalTime->GetValue(t);
			*rawTime = t;
			totalTime->SetValue(t * 10.0f);
			return true;
		}
};

} // namespace

TEST(GLCommandBuffer, GrowsToTwiceTheSizeOrWhatIsNeeded)
{
	GLCommandBuffer buffer(NULL);
	EXPECT_EQ(0u, buffer.GetCapacity());
	buffer.SetBlendEnabled(true);
	// Twice a capacity of 0 is still 0, so the needed four bytes decide the size here.
	EXPECT_EQ(4u, buffer.GetCapacity());

	GLCommandBuffer geometryBuffer(NULL);
	Geometry geometry(NULL);
	geometryBuffer.BindGeometry(&geometry);
	// Four bytes of opcode and an eight-byte pointer, again more than double the empty capacity.
	EXPECT_EQ(12u, geometryBuffer.GetCapacity());
	EXPECT_EQ(12u, geometryBuffer.GetNumBytes());
	EXPECT_EQ(1u, geometryBuffer.GetNumCommands());
}

TEST(GLCommandBuffer, EachWriterEncodesItsOpcodeAndSize)
{
	BoundProgram bound;
	Geometry geometry(NULL);
	GLCommandBuffer buffer(NULL);
	// Writes one command of its own before the table starts, so the row at index i of the cases is
	// command i + 1 in the decoded list.
	buffer.BindProgram(&bound.program, Program::kMaskCount0);

	struct Case
	{
			const char* name;
			uint32_t opcode;
			uint32_t bytes;
	} cases[] = {
		{ "default fbo", 1, 4 }, { "geometry", 2, 12 }, { "blend on", 17, 4 }, { "blend off", 18, 4 },
		{ "blend function", 19, 20 }, { "blend equation", 20, 8 }, { "viewport", 21, 20 },
		{ "scissor on", 22, 4 }, { "scissor off", 23, 4 }, { "scissor region", 24, 20 },
		{ "multisample on", 25, 4 }, { "multisample off", 26, 4 }, { "clear", 27, 20 },
		{ "draw", 28, 16 }, { "draw indexed", 29, 12 }
	};
	for (const Case& c : cases)
	{
		uint32_t before = buffer.GetNumBytes();
		std::string name = c.name;
		if (name == "default fbo") buffer.BindFrameBufferObject(NULL);
		if (name == "geometry") buffer.BindGeometry(&geometry);
		if (name == "blend on") buffer.SetBlendEnabled(true);
		if (name == "blend off") buffer.SetBlendEnabled(false);
		if (name == "blend function") buffer.SetBlendFunction(BlendMode(BlendMode::kDstAlpha, BlendMode::_Param(12), BlendMode::kOne, BlendMode::kZero));
		if (name == "blend equation") buffer.SetBlendEquation(RenderTypes::kReverseSubtractEquation);
		if (name == "viewport") buffer.SetViewport(1, 2, 3, 4);
		if (name == "scissor on") buffer.SetScissorEnabled(true);
		if (name == "scissor off") buffer.SetScissorEnabled(false);
		if (name == "scissor region") buffer.SetScissorRegion(5, 6, 7, 8);
		if (name == "multisample on") buffer.SetMultisampleEnabled(true);
		if (name == "multisample off") buffer.SetMultisampleEnabled(false);
		if (name == "clear") buffer.Clear(0.25f, 0.5f, 0.75f, 1.0f);
		if (name == "draw") buffer.Draw(3, 9, Geometry::kLines);
		if (name == "draw indexed") buffer.DrawIndexed(3, 9, Geometry::kIndexedTriangles);
		EXPECT_EQ(c.bytes, buffer.GetNumBytes() - before) << c.name;
		uint32_t opcode;
		// The base pointer is fetched again after the write because growing may have moved the
		// buffer. Only the offset taken earlier stays valid.
		memcpy(&opcode, buffer.GetBytes() + before, 4);
		EXPECT_EQ(c.opcode, opcode) << c.name;
	}

	std::vector<Command> commands = Decode(buffer);
	// The program binding plus fifteen table rows. The draws add no uniform commands because no
	// uniform was bound.
	ASSERT_EQ(16u, commands.size());
	EXPECT_EQ(buffer.GetNumCommands(), commands.size());
	EXPECT_EQ(16u, commands[0].arguments.size() + 4);
	const Command& blend = commands[5];
	EXPECT_EQ(uint32_t(GL_DST_ALPHA), ArgumentAt<uint32_t>(blend, 0));
	EXPECT_EQ(uint32_t(GL_SRC_ALPHA), ArgumentAt<uint32_t>(blend, 4));
	EXPECT_EQ(uint32_t(GL_FUNC_REVERSE_SUBTRACT), ArgumentAt<uint32_t>(commands[6], 0));
	EXPECT_EQ(uint32_t(GL_LINES), ArgumentAt<uint32_t>(commands[14], 0));
	// A plain draw has its count at offset 8, behind the mode and another argument. An indexed
	// draw has it at offset 4, directly after the mode.
	EXPECT_EQ(9u, ArgumentAt<uint32_t>(commands[14], 8));
	EXPECT_EQ(uint32_t(GL_TRIANGLES), ArgumentAt<uint32_t>(commands[15], 0));
	EXPECT_EQ(9u, ArgumentAt<uint32_t>(commands[15], 4));

	EXPECT_EQ(-1, buffer.GetCachedParam(CommandBuffer::QueryableParams(1)));
}

TEST(GLCommandBuffer, UniformsAreDeferredAndSentOncePerVersionAndBinding)
{
	BoundProgram bound;
	Uniform time(NULL, Uniform::kScalar);
	Uniform matrix(NULL, Uniform::kMat3);
	time.SetValue(2.5f);
	GLCommandBuffer buffer(NULL);

	buffer.BindProgram(&bound.program, Program::kMaskCount0);
	// Neither binding writes a command. The first draw below emits both, with the matrix ahead of
	// the time although it was bound second.
	buffer.BindUniform(&time, CommandBuffer::kTotalTime);
	buffer.BindUniform(&matrix, CommandBuffer::kMaskMatrix0);
	buffer.Draw(0, 4, Geometry::kTriangleStrip);
	// Changing the value without binding again does not send it again. The second draw adds only
	// its own command, which makes five in total.
	time.SetValue(9.0f);
	buffer.Draw(4, 4, Geometry::kTriangleStrip);

	std::vector<Command> commands = Decode(buffer);
	ASSERT_EQ(5u, commands.size());
	EXPECT_EQ(4u, commands[0].opcode);
	EXPECT_EQ(15u, commands[1].opcode);
	EXPECT_EQ(1u, ArgumentAt<uint32_t>(commands[1], 8));
	EXPECT_EQ(11u, commands[2].opcode);
	EXPECT_EQ((void*)bound.gpu(), ArgumentAt<void*>(commands[2], 0));
	EXPECT_EQ(4u, ArgumentAt<uint32_t>(commands[2], 8));
	EXPECT_EQ(2.5f, ArgumentAt<float>(commands[2], 12));
	EXPECT_EQ(28u, commands[3].opcode);
	EXPECT_EQ(28u, commands[4].opcode);

	// Another version has not seen the binding; a new binding gets a new stamp.
	buffer.BindProgram(&bound.program, Program::kMaskCount1);
	buffer.Draw(0, 4, Geometry::kTriangleStrip);
	buffer.BindProgram(&bound.program, Program::kMaskCount0);
	buffer.BindUniform(&time, CommandBuffer::kTotalTime);
	buffer.Draw(0, 4, Geometry::kTriangleStrip);
	commands = Decode(buffer);
	// Five earlier commands, then four for the other version (program, matrix, time, draw) and
	// three for the return to the first one (program, time, draw). The matrix is missing from the
	// last group because that version already had it, while the time was bound anew. Command 7
	// carries 9.0, so the value is read when the draw is recorded.
	ASSERT_EQ(12u, commands.size());
	EXPECT_EQ(15u, commands[6].opcode);
	EXPECT_EQ(11u, commands[7].opcode);
	EXPECT_EQ(9.0f, ArgumentAt<float>(commands[7], 12));
	EXPECT_EQ(4u, commands[9].opcode);
	EXPECT_EQ(11u, commands[10].opcode);
	EXPECT_EQ(28u, commands[11].opcode);

	buffer.ClearUserUniforms();
	// The mask matrix slot is emptied, but the total time stays bound.
	EXPECT_EQ(NULL, buffer.GetUniformUpdate(CommandBuffer::kMaskMatrix0).fUniform);
	EXPECT_EQ(&time, buffer.GetUniformUpdate(CommandBuffer::kTotalTime).fUniform);
}

TEST(GLCommandBuffer, TimeTransformIsUndoneAfterTheDraw)
{
	BoundProgram plain;
	BoundProgram timed;
	TimesTen transform;
	timed.program.SetTimeTransform(&transform);
	Uniform time(NULL, Uniform::kScalar);
	time.SetValue(1.5f);
	GLCommandBuffer buffer(NULL);

	buffer.BindUniform(&time, CommandBuffer::kTotalTime);
	buffer.BindProgram(&timed.program, Program::kMaskCount0);
	// The transform raises 1.5 to 15, that value is written to the stream, and the uniform is put
	// back to 1.5 before the call returns. Without the restore, a later transform would multiply
	// 15 again.
	buffer.Draw(0, 4, Geometry::kTriangleStrip);
	float value;
	time.GetValue(value);
	EXPECT_EQ(1.5f, value);
	buffer.Draw(0, 4, Geometry::kTriangleStrip);
	time.GetValue(value);
	EXPECT_EQ(1.5f, value);

	buffer.BindProgram(&plain.program, Program::kMaskCount0);
	buffer.Draw(0, 4, Geometry::kTriangleStrip);

	std::vector<Command> commands = Decode(buffer);
	// The timed program gives a binding, one time uniform and two draws, as the second draw sends
	// nothing new. The plain program then gives a binding, its own time uniform and a draw. Its
	// value is 1.5, so the scaled time does not leak into a program without a transform.
	ASSERT_EQ(7u, commands.size());
	EXPECT_EQ(11u, commands[1].opcode);
	EXPECT_EQ(15.0f, ArgumentAt<float>(commands[1], 12));
	EXPECT_EQ(28u, commands[3].opcode);
	EXPECT_EQ(11u, commands[5].opcode);
	EXPECT_EQ(1.5f, ArgumentAt<float>(commands[5], 12));
}
