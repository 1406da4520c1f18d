/*
 * Sets the defaults of a request, a GET without body, progress or listener that follows redirects,
 * and converts progress names to enum values and back. The object owns its listener and deletes
 * it, which is why the class cannot be copied.
 */
#include "Kav_NetworkRequestParameters.h"

#include "Kav_LuaNetworkRequestListener.h"

#include <strings.h>

namespace Kav
{

const char NetworkRequestParameters::kTextContentType[] = "text/plain; charset=UTF-8";
const char NetworkRequestParameters::kBinaryContentType[] = "application/octet-stream";

NetworkRequestParameters::NetworkRequestParameters() :
	fIsBodyTypeText(true),
	fIsDebug(false),
	fIsValid(true),
	fHandleRedirects(true),
	fProgressDirection(kNone),
	fTimeout(0),
	fMethod("GET"),
	fBodyKind(kNoBody),
	fRequestBodySize(0),
	fHasResponse(false),
	fListener(nullptr)
{
}

NetworkRequestParameters::~NetworkRequestParameters()
{
	delete fListener;
}

int
NetworkRequestParameters::ParseProgressDirection(const char* text)
{
	// Null and unrecognised words give kUnknown, which stays distinct from an explicit "none" so
	// that the caller can reject them.
	if (!text) { return kUnknown; }
	if (strcasecmp(text, "upload") == 0) { return kUpload; }
	if (strcasecmp(text, "download") == 0) { return kDownload; }
	if (strcasecmp(text, "none") == 0) { return kNone; }
	return kUnknown;
}

const char*
NetworkRequestParameters::ProgressDirectionName(int direction)
{
	switch (direction)
	{
		case kUpload: return "Upload";
		case kDownload: return "Download";
		case kNone: return "None";
		default: return "UNKNOWN";
	}
}

} // namespace Kav
