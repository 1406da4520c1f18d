#ifndef Orvane_NetworkURLRequest_H
#define Orvane_NetworkURLRequest_H

#include "Kav_LinuxHttpTransfer.h"

#include <string>

namespace Orvane
{

class NetworkRequestParameters;

// The HTTP request that checked parameters describe.
class NetworkURLRequest
{
	public:
		static const long kDefaultTimeoutSeconds = 30;

	public:
		// False with the reason when a text body's charset is unknown.
		static bool initWithNetworkRequestParameters(const NetworkRequestParameters& parameters,
			Kav::HttpRequestOptions& request, int64_t& bodySize, std::string& error);
};

} // namespace Orvane

#endif
