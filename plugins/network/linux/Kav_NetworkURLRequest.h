#ifndef Kav_NetworkURLRequest_H
#define Kav_NetworkURLRequest_H

#include "Kav_LinuxHttpTransfer.h"

#include <string>

namespace Kav
{

class NetworkRequestParameters;

// The HTTP request that checked parameters describe.
class NetworkURLRequest
{
	public:
		static const long kDefaultTimeoutSeconds = 30;

	public:
		// False with the reason when a text body's charset is unknown.
		static bool Build(const NetworkRequestParameters& parameters,
			HttpRequestOptions& request, int64_t& bodySize, std::string& error);
};

} // namespace Kav

#endif
