/*
 * Holds the data of one networkRequest event until Push turns it into a Lua table. A new state has
 * phase "began", status -1 and no response; the setters then change the response, its kind and its
 * type string together.
 */
#include "Kav_NetworkRequestState.h"

#include "Kav_NetworkRequestCanceller.h"

namespace Kav
{

NetworkRequestState::NetworkRequestState(const std::string& url, bool isDebug, const std::shared_ptr<NetworkRequestCanceller>& canceller) :
	fIsError(false),
	fName("networkRequest"),
	fPhase("began"),
	fStatus(-1),
	fRequestURL(url),
	fHasResponseHeaders(false),
	fResponseType("text"),
	fResponseKind(kNoResponse),
	fRequestCanceller(canceller),
	fBytesTransferred(0),
	fBytesEstimated(0),
	fHasDebugValues(isDebug)
{
	if (isDebug) { fDebugValues["isDebug"] = "true"; }
}

bool
NetworkRequestState::IsCancelled() const
{
	// Without a canceller the state counts as not cancelled.
	return fRequestCanceller && fRequestCanceller->IsCancelled();
}

void
NetworkRequestState::SetDebugValue(const char* key, const std::string& value)
{
	if (fHasDebugValues) { fDebugValues[key] = value; }
}

void
NetworkRequestState::SetTextResponse(std::string text, bool isBinary)
{
	fResponseKind = kStringResponse;
	fResponse = std::move(text);
	fResponseType = isBinary ? "binary" : "text";
}

void
NetworkRequestState::SetFileResponse(const NetworkFileLocation& file)
{
	fResponseKind = kFileResponse;
	fResponseFile = file;
	fResponseType = "binary";
}

void
NetworkRequestState::SetError(const std::string& description)
{
	fIsError = true;
	// The description replaces any response set before, so the listener reads it as
	// event.response; fStatus keeps its value.
	SetTextResponse(description, false);
	SetDebugValue("errorMessage", description);
}

} // namespace Kav
