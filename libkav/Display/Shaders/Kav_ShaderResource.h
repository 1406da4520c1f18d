#ifndef Kav_ShaderResource_H
#define Kav_ShaderResource_H

#include "Kav_ShaderName.h"

#include "Kav_Uniform.h"

#include <map>
#include <string>

namespace Kav
{

class CPUResource;
class OffscreenPassBatch;
class OffscreenTargetPool;
class Program;
class ShaderData;
class TimeTransform;

// Where a dying effect sends its programs: a frame already recorded may
// still bind them.
class MShaderReleaseQueue
{
	public:
		virtual void QueueRelease(CPUResource* resource) = 0;

	protected:
		~MShaderReleaseQueue() {}
};

// The shared, immutable description of one effect: its two compiled
// programs, its category and name, its parameter layout, its default
// parameter block and its time function. Every shader of the effect holds
// it through a SharedPtr.
class ShaderResource
{
	public:
		// Mode 1 divides texture coordinates by their third component in the
		// fragment stage (#define TEX_COORD_Z 1).
		enum ProgramMode
		{
			kDefaultMode = 0,
			kTexCoordZMode,

			kNumProgramModes
		};

		// How far from its texture coordinate the kernel reads fill texture 0,
		// which says whether it can draw an input kept in a shared page
		// (see ShaderComposite): unknown (anywhere, or other things too, or
		// its vertex kernel works on the texture coordinates), only at the
		// coordinate, or along one axis as far as the built-in blurs' first
		// parameter says (floor(blurSize) / 2 texels each side).
		enum SampleReach
		{
			kReachUnknown = 0,
			kReachNone,
			kReachAcross,
			kReachDown
		};

	public:
		struct UniformEntry
		{
				int fIndex;
				Uniform::_DataType fDataType;
		};

	public:
		// Programs go to the release queue when there is one (it outlives the
		// resource), else they are deleted at once.
		ShaderResource(ShaderName::Category category, const char* name, MShaderReleaseQueue* releaseQueue = NULL);
		~ShaderResource();

		ShaderResource(const ShaderResource&) = delete;
		ShaderResource& operator=(const ShaderResource&) = delete;

	public:
		Program* GetProgram(ProgramMode mode) const;
		// Takes ownership and points the program back at this effect. A mode
		// is set once: a program offered for an occupied mode is deleted.
		void SetProgram(ProgramMode mode, Program* program);

		ShaderName::Category GetCategory() const { return fCategory; }
		const char* GetName() const { return fName.c_str(); }

		// Every new shader of the effect starts with a copy of it; owned.
		ShaderData* GetDefaultData() const { return fDefaultData; }
		void SetDefaultData(ShaderData* data);

		// Parameters live in the uniforms u_UserData0-3 rather than in the
		// vertices' a_UserData.
		bool UsesUniforms() const { return fUsesUniforms; }
		void SetUsesUniforms(bool value) { fUsesUniforms = value; }

		bool IsTimeDependent() const { return fTimeDependent; }
		void SetTimeDependent(bool value) { fTimeDependent = value; }
		// Set when a kernel names the frame's time, declared or not: its
		// output may differ every frame.
		bool ReadsTime() const { return fReadsTime; }
		void NoteKernel(const char* kernel);

		SampleReach GetSampleReach() const { return fSampleReach; }
		void SetSampleReach(SampleReach reach) { fSampleReach = reach; }

		// Takes ownership; the programs apply it when drawn.
		void SetTimeTransform(TimeTransform* transform);
		TimeTransform* GetTimeTransform() const { return fTimeTransform; }
		// Where the effect's nodes take their offscreen targets and batch
		// their passes; both outlive every shader. Null outside a factory.
		OffscreenTargetPool* GetTargetPool() const { return fTargetPool; }
		OffscreenPassBatch* GetPassBatch() const { return fPassBatch; }
		void SetOffscreen(OffscreenTargetPool* pool, OffscreenPassBatch* batch)
		{
			fTargetPool = pool;
			fPassBatch = batch;
		}

		// Parameter names to user-data indices 0-3.
		void SetVertexDataIndex(const char* name, int index) { fVertexData[name] = index; }
		void SetUniformData(const char* name, int index, Uniform::_DataType dataType);
		// The index of the parameter in the map the effect uses; -1 for an
		// unknown or null name.
		int GetDataIndex(const char* name) const;
		// The index, and the data type through dataType, of a uniform
		// parameter; -1 without uniforms or for an unknown name.
		int GetUniformDataType(const char* name, Uniform::_DataType& dataType) const;

	private:
		Program* fPrograms[kNumProgramModes];
		ShaderName::Category fCategory;
		std::string fName;
		ShaderData* fDefaultData;
		bool fUsesUniforms;
		bool fTimeDependent;
		bool fReadsTime;
		SampleReach fSampleReach;
		std::map<std::string, int> fVertexData;
		std::map<std::string, UniformEntry> fUniformData;
		TimeTransform* fTimeTransform;
		MShaderReleaseQueue* fReleaseQueue;
		OffscreenTargetPool* fTargetPool;
		OffscreenPassBatch* fPassBatch;
};

} // namespace Kav

#endif
