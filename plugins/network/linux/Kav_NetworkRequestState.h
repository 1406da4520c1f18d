/*
 * Declares the record behind a networkRequest event: public fields for its owner to update,
 * setters for those that must change together, and Push to copy them into Lua.
 */
#ifndef Kav_NetworkRequestState_H
#define Kav_NetworkRequestState_H

#include "Kav_NetworkRequestParameters.h"

#include <map>
#include <memory>
#include <stdint.h>
#include <string>
#include <utility>
#include <vector>

namespace Kav
{

class NetworkRequestCanceller;

// What a networkRequest event reports.
class NetworkRequestState
{
	public:
		NetworkRequestState(const std::string& url, bool isDebug, const std::shared_ptr<NetworkRequestCanceller>& canceller);

	public:
		// Fills the event table on the top of the stack.
		void Push(lua_State* L) const;
		void SetDebugValue(const char* key, const std::string& value);
		bool IsCancelled() const;

		void SetTextResponse(std::string text, bool isBinary);
		void SetFileResponse(const NetworkFileLocation& file);
		void SetError(const std::string& description);

	public:
		bool fIsError;
		std::string fName;
		std::string fPhase;
		int fStatus;
		std::string fRequestURL;
		// Push writes responseHeaders only when this is set, so Lua can tell an empty header list
		// from none received.
		bool fHasResponseHeaders;
		std::vector<std::pair<std::string, std::string>> fResponseHeaders;
		std::string fResponseType;
		// None, a string, or a file.
		enum
		{
			// Push then leaves out responseType too, although fResponseType starts as "text".
			kNoResponse,
			kStringResponse,
			kFileResponse
		} fResponseKind;
		std::string fResponse;
		NetworkFileLocation fResponseFile;
		// May be null, in which case the event has no requestId.
		std::shared_ptr<NetworkRequestCanceller> fRequestCanceller;
		int64_t fBytesTransferred;
		int64_t fBytesEstimated;
		bool fHasDebugValues;
		std::map<std::string, std::string> fDebugValues;
};

} // namespace Kav

#endif
