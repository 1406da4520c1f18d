/*
 * Works out how a response body is to be read as text and converts it. Content-Type values are
 * split into a lower-cased MIME type and a charset; when no charset is given there,
 * DeclaredCharset can search the text itself according to that type. The type tests compare
 * lower-case prefixes, so they expect the output of MimeType. IsKnown and Convert rely on iconv
 * for the charset names.
 */
#include "Kav_NetworkCharset.h"

#include <ctype.h>
#include <errno.h>
#include <iconv.h>
#include <string.h>

#include <regex>

namespace Kav
{

namespace
{

std::string
Lower(std::string text)
{
	// The cast matters: tolower is undefined for negative values, which bytes above 127 have where
	// char is signed.
	for (char& c : text) { c = (char)tolower((unsigned char)c); }
	return text;
}

std::string
Trim(const std::string& text)
{
	size_t begin = text.find_first_not_of(" \t");
	if (begin == std::string::npos) { return ""; }
	size_t end = text.find_last_not_of(" \t");
	return text.substr(begin, end - begin + 1);
}

bool
HasPrefix(const std::string& text, const char* prefix)
{
	return text.compare(0, strlen(prefix), prefix) == 0;
}

bool
HasSuffix(const std::string& text, const char* suffix)
{
	size_t n = strlen(suffix);
	// The size test comes first because the subtraction would wrap for a text shorter than the
	// suffix.
	return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

std::string
FirstGroup(const std::string& text, const char* pattern)
{
	std::smatch match;
	std::regex expression(pattern, std::regex::ECMAScript | std::regex::icase);
	if (std::regex_search(text, match, expression) && match.size() > 1) { return match[1].str(); }
	return "";
}

} // namespace

std::string
NetworkCharset::MimeType(const char* contentType)
{
	if (!contentType) { return ""; }
	std::string value(contentType);
	// Without a semicolon find gives npos and substr takes the whole value. "Text/HTML; charset=x"
	// becomes "text/html".
	return Lower(Trim(value.substr(0, value.find(';'))));
}

std::string
NetworkCharset::CharsetParameter(const char* contentType)
{
	std::string charset;
	if (!contentType) { return charset; }
	std::string value(contentType);
	size_t start = value.find(';');
	while (start != std::string::npos)
	{
		size_t end = value.find(';', start + 1);
		std::string parameter = Trim(value.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1));
		// The name is matched in any case, while the value keeps its own. From text/html;
		// charset="UTF-8" the trimmed parameter loses its first 8 characters and then its quotes,
		// leaving UTF-8.
		if (Lower(parameter.substr(0, 8)) == "charset=")
		{
			charset = Trim(parameter.substr(8));
			if (charset.size() >= 2 && charset.front() == '"' && charset.back() == '"')
			{
				charset = charset.substr(1, charset.size() - 2);
			}
		}
		start = end;
	}
	return charset;
}

bool
NetworkCharset::IsXMLType(const std::string& mimeType)
{
	// The "+xml" suffix counts only under "application/": "application/atom+xml" passes,
	// "image/svg+xml" does not.
	return HasPrefix(mimeType, "text/xml") || HasPrefix(mimeType, "application/xml")
		|| HasPrefix(mimeType, "application/xhtml")
		|| (HasPrefix(mimeType, "application/") && HasSuffix(mimeType, "+xml"));
}

bool
NetworkCharset::IsHTMLType(const std::string& mimeType)
{
	return HasPrefix(mimeType, "text/html") || HasPrefix(mimeType, "application/xhtml");
}

bool
NetworkCharset::IsTextType(const std::string& mimeType)
{
	static const char* const kPrefixes[] = {
		"text/",
		"application/json",
		"application/javascript",
		"application/x-javascript",
		"application/ecmascript",
		"application/x-www-form-urlencoded",
	};
	if (IsXMLType(mimeType) || IsHTMLType(mimeType)) { return true; }
	for (const char* prefix : kPrefixes)
	{
		if (HasPrefix(mimeType, prefix)) { return true; }
	}
	return false;
}

std::string
NetworkCharset::DeclaredCharset(const std::string& mimeType, const std::string& text)
{
	// XHTML is both an XML and an HTML type, so its XML declaration is tried first and the meta
	// tags after it.
	if (IsXMLType(mimeType))
	{
		std::string charset = FirstGroup(text, "<\\?xml\\b[^>]*\\bencoding=['\"]([a-zA-Z0-9_\\-]+)['\"][^>]*?>");
		if (!charset.empty()) { return charset; }
	}
	if (IsHTMLType(mimeType))
	{
		std::string charset = FirstGroup(text, "<meta\\b[^>]*\\bcharset=['\"]([a-zA-Z0-9_\\-]+)['\"][^>]*>");
		if (!charset.empty()) { return charset; }
		std::smatch match;
		std::regex tag("<meta\\b[^>]*\\bhttp-equiv=['\"](?:Content-Type)['\"][^>]*>", std::regex::ECMAScript | std::regex::icase);
		if (std::regex_search(text, match, tag))
		{
			// The search is confined to the matched tag, so a charset written elsewhere in the
			// page is not picked up.
			return FirstGroup(match[0].str(), "\\bcharset=([a-zA-Z0-9_\\-]+)\\b");
		}
	}
	return "";
}

bool
NetworkCharset::IsKnown(const std::string& charset)
{
	if (charset.empty()) { return false; }
	iconv_t converter = iconv_open("UTF-8", charset.c_str());
	if (converter == (iconv_t)-1) { return false; }
	iconv_close(converter);
	return true;
}

bool
NetworkCharset::Convert(const std::string& from, const std::string& to, const std::string& input, std::string& output)
{
	iconv_t converter = iconv_open(to.c_str(), from.c_str());
	if (converter == (iconv_t)-1) { return false; }

	output.clear();
	char* in = const_cast<char*>(input.data());
	size_t inLeft = input.size();
	char buffer[16384];
	bool isOk = true;
	while (true)
	{
		char* out = buffer;
		size_t outLeft = sizeof(buffer);
		// Once the input is used up, a call with null input flushes what a stateful charset still
		// has to write, such as a return to its initial shift state.
		size_t result = inLeft > 0 ? iconv(converter, &in, &inLeft, &out, &outLeft) : iconv(converter, nullptr, nullptr, &out, &outLeft);
		output.append(buffer, sizeof(buffer) - outLeft);
		if (result != (size_t)-1)
		{
			// Setting the input pointer to null marks that the flush is due; the next success then
			// ends the loop.
			if (inLeft == 0 && in != nullptr)
			{
				in = nullptr;
				continue;
			}
			break;
		}
		// E2BIG just means that the buffer is full, and the loop goes on with an empty one: 40000
		// bytes that convert one to one leave in pieces of 16384, 16384 and 7232. Other errors,
		// such as an invalid or cut-off sequence, fail the conversion.
		if (errno != E2BIG)
		{
			isOk = false;
			break;
		}
	}
	iconv_close(converter);
	return isOk;
}

} // namespace Kav
