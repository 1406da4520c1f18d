#ifndef Kav_ProgramFactory_H
#define Kav_ProgramFactory_H

#include <stdint.h>

namespace Kav
{

class Program;

// Joins kernels with a held pair of shells into new programs.
class ProgramFactory
{
	public:
		ProgramFactory();
		~ProgramFactory();

		ProgramFactory(const ProgramFactory&) = delete;
		ProgramFactory& operator=(const ProgramFactory&) = delete;

	public:
		// False when shells are already held.
		bool Initialize(const char* vertexShell, const char* fragmentShell);
		// The caller owns the program.
		Program* Create(const char* vertexKernel, const char* fragmentKernel) const;
		// Reads the shells from the files first when none are held; null when
		// a file cannot be read.
		Program* Create(const char* vertexKernel, const char* vertexShellPath, const char* fragmentKernel, const char* fragmentShellPath);

	private:
		static char* ReadFile(const char* path, uint32_t& length);

	private:
		char* fVertexShell;
		char* fFragmentShell;
		uint32_t fVertexShellLength;
		uint32_t fFragmentShellLength;
};

} // namespace Kav

#endif
