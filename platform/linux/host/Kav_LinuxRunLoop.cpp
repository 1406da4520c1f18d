#include "Kav_LinuxRunLoop.h"

#include <algorithm>

namespace Kav
{

LinuxRunLoop&
LinuxRunLoop::Main()
{
	static LinuxRunLoop sMain;
	return sMain;
}

void
LinuxRunLoop::AddSource(MRunLoopSource* source)
{
	if (std::find(fSources.begin(), fSources.end(), source) == fSources.end())
	{
		fSources.push_back(source);
	}
}

void
LinuxRunLoop::RemoveSource(MRunLoopSource* source)
{
	auto it = std::find(fSources.begin(), fSources.end(), source);
	if (it != fSources.end()) { *it = nullptr; }
}

void
LinuxRunLoop::Pump()
{
	// By index: a source may add others while it pumps; removed ones are
	// nulled and swept afterwards.
	for (size_t i = 0; i < fSources.size(); i++)
	{
		if (fSources[i]) { fSources[i]->Pump(); }
	}
	fSources.erase(std::remove(fSources.begin(), fSources.end(), nullptr), fSources.end());
}

} // namespace Kav
