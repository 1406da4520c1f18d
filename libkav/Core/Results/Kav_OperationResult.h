#ifndef Kav_OperationResult_H
#define Kav_OperationResult_H

#include "Kav_SharedPtr.h"

#include <string>

namespace Kav
{

// Whether an engine operation succeeded and, optionally, why not. The message
// is shared between copies; a succeeded result may carry a note too.
class OperationResult
{
	public:
		static const OperationResult kSucceeded;

	public:
		// A null or empty message leaves the result without one.
		OperationResult(bool hasSucceeded, const char* message);
		OperationResult(bool hasSucceeded, const SharedPtr<std::string>& message);
		virtual ~OperationResult() {}

	public:
		bool HasSucceeded() const { return fHasSucceeded; }
		bool HasFailed() const { return !fHasSucceeded; }

		// Never null: an empty text when there is no message.
		const char* GetMessage() const;
		// The message, or a process-wide shared empty string.
		SharedPtr<std::string> GetMessageAsSharedPtr() const;

		static OperationResult SucceededWith(const char* message);
		static OperationResult SucceededWith(const SharedPtr<std::string>& message);
		static OperationResult FailedWith(const char* message);
		static OperationResult FailedWith(const SharedPtr<std::string>& message);

	protected:
		static const SharedPtr<std::string>& EmptyMessage();

	private:
		bool fHasSucceeded;
		SharedPtr<std::string> fMessage;
};

} // namespace Kav

#endif
