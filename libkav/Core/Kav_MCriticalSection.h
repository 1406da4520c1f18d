#ifndef Kav_MCriticalSection_H
#define Kav_MCriticalSection_H

namespace Kav
{

// A bracket around engine work that calls into Lua; brackets nest. The
// runtime's is the platform's BeginRuntime and EndRuntime.
class MCriticalSection
{
	public:
		virtual void Begin() const = 0;
		virtual void End() const = 0;

	protected:
		~MCriticalSection() {}
};

} // namespace Kav

#endif
