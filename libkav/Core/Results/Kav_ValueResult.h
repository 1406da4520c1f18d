#ifndef Kav_ValueResult_H
#define Kav_ValueResult_H

#include "Kav_OperationResult.h"

namespace Kav
{

// An operation result with the value it produced. A failed result holds the
// default of T; read the value only from a succeeded result.
template <typename T>
class ValueResult : public OperationResult
{
	public:
		typedef OperationResult Super;

	public:
		ValueResult(bool hasSucceeded, const char* message, const T& value) :
			Super(hasSucceeded, message),
			fValue(value)
		{
		}
		ValueResult(bool hasSucceeded, const SharedPtr<std::string>& message, const T& value) :
			Super(hasSucceeded, message),
			fValue(value)
		{
		}
		virtual ~ValueResult() {}

	public:
		const T& GetValue() const { return fValue; }

		static ValueResult SucceededWith(const T& value) { return ValueResult(true, (const char*)NULL, value); }
		static ValueResult FailedWith(const char* message) { return ValueResult(false, message, T()); }
		static ValueResult FailedWith(const SharedPtr<std::string>& message) { return ValueResult(false, message, T()); }

	private:
		T fValue;
};

} // namespace Kav

#endif
