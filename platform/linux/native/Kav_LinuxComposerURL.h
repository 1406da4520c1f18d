#ifndef Kav_LinuxComposerURL_H
#define Kav_LinuxComposerURL_H

#include <string>

struct lua_State;

namespace Kav
{

// The mailto: or sms: URL of a mail or message pop-up's options ("to", "cc",
// "bcc" as a text or an array of texts, "subject", "body"), every part
// percent-encoded so no option can add fields or change the scheme.
class LinuxComposerURL
{
	public:
		// optionsIndex 0 when there are no options.
		static std::string Make(lua_State* L, bool isMail, int optionsIndex);
};

} // namespace Kav

#endif
