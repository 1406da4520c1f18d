#ifndef Kav_LinuxHttpSession_H
#define Kav_LinuxHttpSession_H

#include "Kav_LinuxRunLoop.h"

#include <stddef.h>
#include <stdint.h>
#include <vector>

typedef void CURLM;

namespace Kav
{

class LinuxHttpTransfer;

// The transfers of one owner, driven without blocking by the main run loop:
// each pump moves what the sockets allow, up to a byte budget that keeps a
// frame short however many transfers run, then reports to the clients.
class LinuxHttpSession : public MRunLoopSource
{
	public:
		// 60 MB/s at 60 frames per second.
		static const int64_t kBytesPerPump = 1024 * 1024;

	public:
		LinuxHttpSession();
		virtual ~LinuxHttpSession();

		LinuxHttpSession(const LinuxHttpSession&) = delete;
		LinuxHttpSession& operator=(const LinuxHttpSession&) = delete;

	public:
		virtual void Pump() override;
		bool HasTransfers() const { return !fTransfers.empty(); }

	private:
		friend class LinuxHttpTransfer;
		bool Add(LinuxHttpTransfer* transfer);
		// A transfer with nothing to send: it only reports at the next pump.
		void AddRefused(LinuxHttpTransfer* transfer);
		void Remove(LinuxHttpTransfer* transfer);
		bool Contains(const LinuxHttpTransfer* transfer, uint64_t serial) const;
		// False when this pump's budget is spent: the transfer waits.
		bool Spend(size_t bytes);

	private:
		struct Entry
		{
				LinuxHttpTransfer* transfer;
				uint64_t serial;
		};

		CURLM* fMulti;
		std::vector<Entry> fTransfers;
		uint64_t fNextSerial;
		int64_t fBudget;
};

} // namespace Kav

#endif
