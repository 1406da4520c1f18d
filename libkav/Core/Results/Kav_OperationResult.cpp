/*
 * Builds results that carry a success flag and an optional message held by shared pointer. Text
 * passes through NewMessage, where null and empty both become a null pointer, while a shared
 * message is stored as given. The getters replace a missing message with one common empty string,
 * so callers need no null test.
 */
#include "Kav_OperationResult.h"

namespace Kav
{

// The cast picks the text constructor; a bare NULL could also be taken for a shared pointer.
const OperationResult OperationResult::kSucceeded(true, (const char*)NULL);

static SharedPtr<std::string>
NewMessage(const char* message)
{
	if (!message || message[0] == '\0')
	{
		return SharedPtr<std::string>();
	}
	return SharedPtr<std::string>(new std::string(message));
}

OperationResult::OperationResult(bool hasSucceeded, const char* message) :
	fHasSucceeded(hasSucceeded),
	fMessage(NewMessage(message))
{
}

OperationResult::OperationResult(bool hasSucceeded, const SharedPtr<std::string>& message) :
	fHasSucceeded(hasSucceeded),
	fMessage(message)
{
}

// Created on first use (function-local statics are initialised once, safely
// against concurrent first calls) and released at exit.
const SharedPtr<std::string>&
OperationResult::EmptyMessage()
{
	static const SharedPtr<std::string> sEmpty(new std::string());
	return sEmpty;
}

const char*
OperationResult::GetMessage() const
{
	// The text belongs to the shared string, so it must not be used after the last holder of that
	// string is gone.
	return fMessage.NotNull() ? fMessage->c_str() : EmptyMessage()->c_str();
}

SharedPtr<std::string>
OperationResult::GetMessageAsSharedPtr() const
{
	return fMessage.GetCount().IsValid() ? fMessage : EmptyMessage();
}

OperationResult
OperationResult::SucceededWith(const char* message)
{
	return OperationResult(true, message);
}

OperationResult
OperationResult::SucceededWith(const SharedPtr<std::string>& message)
{
	return OperationResult(true, message);
}

OperationResult
OperationResult::FailedWith(const char* message)
{
	return OperationResult(false, message);
}

OperationResult
OperationResult::FailedWith(const SharedPtr<std::string>& message)
{
	return OperationResult(false, message);
}

} // namespace Kav
