/*
 * Passes only the first Cancel on, and only while a connection is attached.
 */
#include "Kav_NetworkRequestCanceller.h"

#include "Kav_NetworkConnection.h"

namespace Kav
{

void
NetworkRequestCanceller::Cancel()
{
	if (!fConnection || fIsCancelled) { return; }
	fIsCancelled = true;
	fConnection->Cancel();
}

} // namespace Kav
