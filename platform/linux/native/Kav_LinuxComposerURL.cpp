/*
 * Builds the URL by writing the scheme and the recipients, then adding each field that is not
 * empty. AppendQuery copies its value as it stands, so callers encode it first.
 */
#include "Kav_LinuxComposerURL.h"

#include <ctype.h>

namespace Kav
{

namespace
{

void
AppendEncoded(std::string& url, const std::string& text)
{
	static const char kHex[] = "0123456789ABCDEF";
	// Unsigned, because isalnum needs a non-negative value and c >> 4 must stay within 0 to 15.
	// UTF-8 goes byte by byte: 0xC3 becomes %C3.
	for (unsigned char c : text)
	{
		if (isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '@' || c == '+')
		{
			url += (char)c;
			continue;
		}
		url += '%';
		url += kHex[c >> 4];
		url += kHex[c & 15];
	}
}

// The texts joined by commas, encoded.
std::string
Recipients(const std::vector<std::string>& texts)
{
	std::string result;
	for (const std::string& text : texts)
	{
		// This comma stays raw as the separator; one inside a text becomes %2C.
		if (!result.empty()) { result += ','; }
		AppendEncoded(result, text);
	}
	return result;
}

void
AppendQuery(std::string& url, const char* name, const std::string& encoded)
{
	if (encoded.empty()) { return; }
	// Encoded recipients hold no raw '?', so finding one means a field is already there.
	url += url.find('?') == std::string::npos ? '?' : '&';
	url += name;
	url += '=';
	url += encoded;
}

std::string
Encoded(const std::string& text)
{
	std::string result;
	AppendEncoded(result, text);
	return result;
}

} // namespace

std::string
LinuxComposerURL::Make(const Options& options, bool isMail)
{
	std::string url;
	if (isMail)
	{
		url = "mailto:" + Recipients(options.to);
		AppendQuery(url, "cc", Recipients(options.cc));
		AppendQuery(url, "bcc", Recipients(options.bcc));
		AppendQuery(url, "subject", Encoded(options.subject));
		AppendQuery(url, "body", Encoded(options.body));
		return url;
	}
	url = "sms:" + Recipients(options.to);
	AppendQuery(url, "body", Encoded(options.body));
	return url;
}

} // namespace Kav
