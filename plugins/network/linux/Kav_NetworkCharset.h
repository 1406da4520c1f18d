#ifndef Kav_NetworkCharset_H
#define Kav_NetworkCharset_H

#include <string>

namespace Kav
{

// MIME types, charsets and text conversion of the network library.
class NetworkCharset
{
	public:
		// The lower-cased type of a Content-Type value, without parameters.
		static std::string MimeType(const char* contentType);
		// The value of the last "charset=" parameter of a Content-Type value,
		// "" when there is none.
		static std::string CharsetParameter(const char* contentType);

		static bool IsXMLType(const std::string& mimeType);
		static bool IsHTMLType(const std::string& mimeType);
		static bool IsTextType(const std::string& mimeType);
		// The charset a text declares for itself (XML declaration, HTML meta
		// tags), "" when none.
		static std::string DeclaredCharset(const std::string& mimeType, const std::string& text);

		static bool IsKnown(const std::string& charset);
		// False when the input is not valid in the source charset or cannot
		// be written in the target one.
		static bool Convert(const std::string& from, const std::string& to, const std::string& input, std::string& output);
};

} // namespace Kav

#endif
