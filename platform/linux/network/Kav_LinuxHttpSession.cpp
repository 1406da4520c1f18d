/*
 * Runs HTTP transfers on one curl multi handle from the main run loop. A transfer enters through
 * Add, or AddRefused when it has nothing to send. Pump resumes paused transfers, lets curl move
 * bytes into them, records results and timeouts, and lastly has the transfers report. Clients are
 * called in that last step alone, so the list stays unchanged during the loops before it.
 */
#include "Kav_LinuxHttpSession.h"

#include "Kav_LinuxHttpTransfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

namespace Kav
{

LinuxHttpSession::LinuxHttpSession() :
	fMulti(nullptr),
	fNextSerial(1),
	fBudget(kBytesPerPump)
{
	static std::once_flag sGlobalInit;
	std::call_once(sGlobalInit, []
		{ curl_global_init(CURL_GLOBAL_DEFAULT); });
	fMulti = curl_multi_init();
	LinuxRunLoop::Main().AddSource(this);
}

LinuxHttpSession::~LinuxHttpSession()
{
	LinuxRunLoop::Main().RemoveSource(this);
	// Cancel takes the transfer off the list through Remove, which is what ends this loop; clients
	// are not told.
	while (!fTransfers.empty())
	{
		fTransfers.back().transfer->Cancel();
	}
	curl_multi_cleanup(fMulti);
}

bool
LinuxHttpSession::Add(LinuxHttpTransfer* transfer)
{
	if (!fMulti || curl_multi_add_handle(fMulti, transfer->fEasy) != CURLM_OK) { return false; }
	fTransfers.push_back(Entry{ transfer, fNextSerial++ });
	return true;
}

void
LinuxHttpSession::AddRefused(LinuxHttpTransfer* transfer)
{
	fTransfers.push_back(Entry{ transfer, fNextSerial++ });
}

void
LinuxHttpSession::Remove(LinuxHttpTransfer* transfer)
{
	auto it = std::find_if(fTransfers.begin(), fTransfers.end(), [transfer](const Entry& e)
		{ return e.transfer == transfer; });
	if (it == fTransfers.end()) { return; }
	if (transfer->fEasy) { curl_multi_remove_handle(fMulti, transfer->fEasy); }
	fTransfers.erase(it);
}

// The serial tells a listed transfer from a later one at the same address, or from the same one
// started again.
bool
LinuxHttpSession::Contains(const LinuxHttpTransfer* transfer, uint64_t serial) const
{
	return std::any_of(fTransfers.begin(), fTransfers.end(),
		[transfer, serial](const Entry& e)
		{ return e.transfer == transfer && e.serial == serial; });
}

bool
LinuxHttpSession::Spend(size_t bytes)
{
	// The last chunk may overrun: with 1 byte left, a chunk of 16384 is taken, the budget falls to
	// -16383 and the next chunk waits.
	if (fBudget <= 0) { return false; }
	fBudget -= (int64_t)bytes;
	return true;
}

void
LinuxHttpSession::Pump()
{
	if (fTransfers.empty()) { return; }

	fBudget = kBytesPerPump;
	for (const Entry& entry : fTransfers)
	{
		LinuxHttpTransfer* transfer = entry.transfer;
		if (transfer->fIsPaused)
		{
			// Cleared first, because curl may call OnWrite from within curl_easy_pause, and that
			// may pause the transfer again.
			transfer->fIsPaused = false;
			curl_easy_pause(transfer->fEasy, CURLPAUSE_CONT);
		}
	}

	int running = 0;
	curl_multi_perform(fMulti, &running);

	int queued = 0;
	while (CURLMsg* message = curl_multi_info_read(fMulti, &queued))
	{
		if (message->msg != CURLMSG_DONE) { continue; }
		for (const Entry& entry : fTransfers)
		{
			if (entry.transfer->fEasy == message->easy_handle)
			{
				entry.transfer->DidComplete(message->data.result);
				break;
			}
		}
	}

	auto now = std::chrono::steady_clock::now();
	for (const Entry& entry : fTransfers) { entry.transfer->CheckTimeout(now); }

	// Clients may end any transfer, this one's or another's, while they are
	// told: each is checked before it reports.
	std::vector<Entry> snapshot = fTransfers;
	for (const Entry& entry : snapshot)
	{
		if (Contains(entry.transfer, entry.serial)) { entry.transfer->Deliver(); }
	}
}

} // namespace Kav
