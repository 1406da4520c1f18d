/*
 * Translates request parameters into the options of an HTTP transfer. Build walks the headers
 * before it touches the body, because a Content-Type header decides the charset the text is
 * written in. When it returns false, the request may already be partly filled.
 */
#include "Kav_NetworkURLRequest.h"

#include "Kav_NetworkCharset.h"
#include "Kav_NetworkRequestParameters.h"

#include <strings.h>

namespace Kav
{

bool
NetworkURLRequest::Build(const NetworkRequestParameters& parameters,
	HttpRequestOptions& request, int64_t& bodySize, std::string& error)
{
	request.url = parameters.fRequestURL;
	request.method = parameters.fMethod;
	// A timeout of 0 or below becomes 30 seconds, while 1 is kept.
	request.timeoutSeconds = parameters.fTimeout >= 1 ? parameters.fTimeout : kDefaultTimeoutSeconds;
	request.followRedirects = parameters.fHandleRedirects;

	std::string charset = "UTF-8";
	for (const auto& header : parameters.fRequestHeaders)
	{
		std::string value = header.second;
		if (strcasecmp(header.first.c_str(), "Content-Type") == 0 && parameters.fIsBodyTypeText)
		{
			std::string given = NetworkCharset::CharsetParameter(value.c_str());
			if (given.empty())
			{
				// With no charset given, "text/plain" is sent as "text/plain; charset=UTF-8",
				// which matches the unconverted body.
				value += "; charset=UTF-8";
			}
			else if (!NetworkCharset::IsKnown(given))
			{
				error = "Caller specified an unsupported character encoding in Content-Type charset, was: " + given;
				return false;
			}
			else
			{
				charset = given;
			}
		}
		request.headers.emplace_back(header.first, value);
	}

	const std::string& method = parameters.fMethod;
	bool carriesBody = strcasecmp(method.c_str(), "PUT") == 0 || strcasecmp(method.c_str(), "POST") == 0
		|| strcasecmp(method.c_str(), "PATCH") == 0;
	bodySize = 0;
	// A body given with another method, such as GET, is dropped without an error.
	if (!carriesBody || parameters.fBodyKind == NetworkRequestParameters::kNoBody) { return true; }

	request.hasBody = true;
	if (parameters.fBodyKind == NetworkRequestParameters::kFileBody)
	{
		request.bodyPath = parameters.fRequestBodyFile.fFullPath;
		bodySize = parameters.fRequestBodySize;
		return true;
	}
	if (parameters.fIsBodyTypeText && strcasecmp(charset.c_str(), "UTF-8") != 0)
	{
		if (!NetworkCharset::Convert("UTF-8", charset, parameters.fRequestBody, request.body))
		{
			error = "The request body cannot be written in the charset " + charset;
			return false;
		}
	}
	else
	{
		request.body = parameters.fRequestBody;
	}
	// Counted after conversion: "é" takes 2 bytes in UTF-8 but 1 in ISO-8859-1.
	bodySize = (int64_t)request.body.size();
	return true;
}

} // namespace Kav
