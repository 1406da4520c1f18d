#ifndef Kav_LinuxComposerURL_H
#define Kav_LinuxComposerURL_H

#include <string>
#include <vector>

struct lua_State;

namespace Kav
{

// The mailto: or sms: URL of a mail or message pop-up's options ("to", "cc",
// "bcc" as a text or an array of texts, "subject", "body"), every part
// percent-encoded so no option can add fields or change the scheme.
class LinuxComposerURL
{
	public:
		// The options as given, before encoding; a recipient list holds the
		// texts of the option's text or array.
		struct Options
		{
				std::vector<std::string> to;
				std::vector<std::string> cc;
				std::vector<std::string> bcc;
				std::string subject;
				std::string body;
		};

	public:
		// optionsIndex 0 when there are no options.
		static std::string Make(lua_State* L, bool isMail, int optionsIndex);
		static std::string Make(const Options& options, bool isMail);
};

} // namespace Kav

#endif
