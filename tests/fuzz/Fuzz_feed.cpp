// Feed files as the host reads them: the JSON list of timed entries, each
// checked by its kind's handler. Any text is taken or refused with a message.
#include "Kav_LinuxFeed.h"

#include <stdint.h>

#include <string>

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	Kav::LinuxFeed feed;
	std::string error;
	bool parsed = feed.Parse(std::string((const char*)data, size), error);
	// A refusal always says why.
	if (!parsed && error.empty()) { __builtin_trap(); }
	if (parsed) { feed.HasKindStartingWith("controller"); }
	return 0;
}
