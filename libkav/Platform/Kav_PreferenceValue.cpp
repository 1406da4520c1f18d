/*
 * Holds a boolean, number or string under a type tag and converts it on request, reporting
 * failures as ValueResult messages. The tag says whether fString or which member of fValue is
 * meaningful, so conversions look at it before reading either. Numeric targets go through
 * ToInteger or ToFloating, which hand strings to ParseString, and ToValueType wraps the outcome as
 * a new value. ToBestValueType builds on that to search the types a caller accepts, in an order
 * that depends on the stored type.
 */
#include "Kav_PreferenceValue.h"

#include "Kav_String.h"

#include <float.h>
#include <limits>
#include <math.h>
#include <sstream>
#include <type_traits>

namespace Kav
{

namespace
{

// Floats and doubles within these of zero (or of each other) count as zero (equal).
const double kFloatEpsilon = 1.1920928955078125e-7; // 2^-23
// Both are absolute tolerances, not scaled to the size of the compared numbers.
const double kDoubleEpsilon = 2.220446049250313e-16; // 2^-52

// Integers of 32 bits and more convert to float only up to this magnitude,
// 64-bit ones to double only up to the second.
const int64_t kFloatIntegerLimit = 999999;
const int64_t kDoubleIntegerLimit = 999999999999999LL;

// Indexed by the type code, so the entries must stay in the order of the Type enumerators.
const char* const kTypeNames[] = {
	"boolean",
	"8-bit signed integer",
	"16-bit signed integer",
	"32-bit signed integer",
	"64-bit signed integer",
	"8-bit unsigned integer",
	"16-bit unsigned integer",
	"32-bit unsigned integer",
	"64-bit unsigned integer",
	"single precision float",
	"double precision float",
	"string"
};

// Tried in this order when a value has to become some integer.
const PreferenceValue::Type kIntegerOrder[] = {
	PreferenceValue::kTypeSignedInteger8, PreferenceValue::kTypeUnsignedInteger8,
	PreferenceValue::kTypeSignedInteger16, PreferenceValue::kTypeUnsignedInteger16,
	PreferenceValue::kTypeSignedInteger32, PreferenceValue::kTypeUnsignedInteger32,
	PreferenceValue::kTypeSignedInteger64, PreferenceValue::kTypeUnsignedInteger64
};

bool
IsKnownType(int type)
{
	return type >= PreferenceValue::kTypeBoolean && type <= PreferenceValue::kTypeString;
}

const char*
TypeName(int type)
{
	return IsKnownType(type) ? kTypeNames[type] : nullptr;
}

bool
IsSignedIntegerType(int type)
{
	// A range test: the signed types must stay adjacent in the enumeration, with the 8-bit one
	// first and the 64-bit one last.
	return type >= PreferenceValue::kTypeSignedInteger8 && type <= PreferenceValue::kTypeSignedInteger64;
}

bool
IsUnsignedIntegerType(int type)
{
	return type >= PreferenceValue::kTypeUnsignedInteger8 && type <= PreferenceValue::kTypeUnsignedInteger64;
}

// Bytes of an integer type's scalar.
int
IntegerWidth(int type)
{
	switch (type)
	{
		case PreferenceValue::kTypeSignedInteger8:
		case PreferenceValue::kTypeUnsignedInteger8: return 1;
		case PreferenceValue::kTypeSignedInteger16:
		case PreferenceValue::kTypeUnsignedInteger16: return 2;
		case PreferenceValue::kTypeSignedInteger32:
		case PreferenceValue::kTypeUnsignedInteger32: return 4;
		default: return 8;
	}
}

SharedPtr<std::string>
NewMessage(const char* start, int type, const char* end)
{
	const char* name = TypeName(type);
	// An unknown code is worded as plain "type", since a null name cannot be appended to a string.
	return SharedPtr<std::string>(new std::string(std::string(start) + (name ? name : "type") + end));
}

template <typename T>
bool
IntegerFits(int64_t value)
{
	if constexpr (std::is_signed<T>::value)
	{
		return value >= (int64_t)std::numeric_limits<T>::min() && value <= (int64_t)std::numeric_limits<T>::max();
	}
	else
	{
		// The sign is tested first, because -1 cast to uint64_t becomes the largest value and
		// would pass for a 64-bit T.
		return value >= 0 && (uint64_t)value <= (uint64_t)std::numeric_limits<T>::max();
	}
}

template <typename T>
bool
IntegerFits(uint64_t value)
{
	return value <= (uint64_t)std::numeric_limits<T>::max();
}

// Rounds halves away from zero; false for NaN and for values outside the range.
template <typename T>
bool
RoundToInteger(double value, T& result)
{
	// NaN fails both range comparisons below, so without this test it would reach the cast, which
	// is undefined for it.
	if (isnan(value)) { return false; }

	double rounded = round(value);
	const int bits = std::numeric_limits<T>::digits;
	// Two to the number of value bits is one past T's maximum: 128 for int8_t, 256 for uint8_t.
	// Unlike the 64-bit maxima, this power of two is exact in a double, hence the exclusive upper
	// test.
	const double upper = ldexp(1.0, bits);
	const double lower = std::is_signed<T>::value ? -upper : 0.0;
	// The range is tested after rounding: for int8_t, 127.4 gives 127 and passes, 127.5 gives 128
	// and fails, and -128.4 gives -128 and passes.
	if (rounded < lower || rounded >= upper) { return false; }

	result = (T)rounded;
	return true;
}

// The nearest float; magnitudes beyond the float range give an infinity, as
// IEEE rounding would (a plain cast of such a double is undefined).
float
NarrowToFloat(double value)
{
	// FLT_MAX is 2^128 - 2^104, so adding 2^103 gives the midpoint to 2^128, where rounding to
	// nearest starts to give infinity.
	const double overflow = (double)FLT_MAX + ldexp(1.0, 103);
	if (value >= overflow) { return std::numeric_limits<float>::infinity(); }
	if (value <= -overflow) { return -std::numeric_limits<float>::infinity(); }
	// Between FLT_MAX and that midpoint the nearest float is FLT_MAX itself.
	if (value > FLT_MAX) { return FLT_MAX; }
	if (value < -FLT_MAX) { return -FLT_MAX; }
	return (float)value;
}

// Whether an integer of the source type converts to the floating target.
template <typename V>
bool
IntegerFitsFloating(int source, PreferenceValue::Type target, V magnitude)
{
	int width = IntegerWidth(source);
	if (PreferenceValue::kTypeFloatSingle == target)
	{
		// 8-bit and 16-bit integers always fit. A 32-bit 1000000 is refused for float while 999999
		// passes, and the same 1000000 is accepted for double.
		return width < 4 || magnitude <= (V)kFloatIntegerLimit;
	}
	return width < 8 || magnitude <= (V)kDoubleIntegerLimit;
}

bool
HasAnyOf(const std::string& text, const char* characters)
{
	return text.find_first_of(characters) != std::string::npos;
}

} // namespace

// ----------------------------------------------------------------------------

ValueResult<PreferenceValue::Type>
PreferenceValue::TypeSet::GetByIndex(int index) const
{
	if (index < 0 || index >= GetCount())
	{
		return ValueResult<Type>::FailedWith("Index out of range.");
	}
	auto it = fTypes.begin();
	std::advance(it, index);
	return ValueResult<Type>::SucceededWith(*it);
}

bool
PreferenceValue::TypeSet::HasIntegerType() const
{
	for (Type type : fTypes)
	{
		if (IsSignedIntegerType(type) || IsUnsignedIntegerType(type)) { return true; }
	}
	return false;
}

bool
PreferenceValue::TypeSet::HasFloatingPointType() const
{
	return Contains(kTypeFloatSingle) || Contains(kTypeFloatDouble);
}

// ----------------------------------------------------------------------------

PreferenceValue::PreferenceValue() :
	PreferenceValue(false) {}

// The scalar constructors write only the member that matches their tag, so the argument's static
// type decides the stored type.
PreferenceValue::PreferenceValue(bool value) :
	fType(kTypeBoolean)
{
	fValue.fBoolean = value;
}
PreferenceValue::PreferenceValue(int8_t value) :
	fType(kTypeSignedInteger8)
{
	fValue.fInt8 = value;
}
PreferenceValue::PreferenceValue(int16_t value) :
	fType(kTypeSignedInteger16)
{
	fValue.fInt16 = value;
}
PreferenceValue::PreferenceValue(int32_t value) :
	fType(kTypeSignedInteger32)
{
	fValue.fInt32 = value;
}
PreferenceValue::PreferenceValue(int64_t value) :
	fType(kTypeSignedInteger64)
{
	fValue.fInt64 = value;
}
PreferenceValue::PreferenceValue(uint8_t value) :
	fType(kTypeUnsignedInteger8)
{
	fValue.fUInt8 = value;
}
PreferenceValue::PreferenceValue(uint16_t value) :
	fType(kTypeUnsignedInteger16)
{
	fValue.fUInt16 = value;
}
PreferenceValue::PreferenceValue(uint32_t value) :
	fType(kTypeUnsignedInteger32)
{
	fValue.fUInt32 = value;
}
PreferenceValue::PreferenceValue(uint64_t value) :
	fType(kTypeUnsignedInteger64)
{
	fValue.fUInt64 = value;
}
PreferenceValue::PreferenceValue(float value) :
	fType(kTypeFloatSingle)
{
	fValue.fFloat = value;
}
PreferenceValue::PreferenceValue(double value) :
	fType(kTypeFloatDouble)
{
	fValue.fDouble = value;
}

PreferenceValue::PreferenceValue(const char* text) :
	fType(kTypeString),
	fString(new std::string(text ? text : ""))
{
}

// Shares the given string rather than copying it. A null pointer is replaced by an empty string,
// so a value built as a string has a non-null fString, which ToBestValueType relies on when it
// dereferences it.
PreferenceValue::PreferenceValue(const SharedPtr<std::string>& text) :
	fType(kTypeString),
	fString(text.GetCount().IsValid() ? text : SharedPtr<std::string>(new std::string()))
{
}

// ----------------------------------------------------------------------------

int64_t
PreferenceValue::SignedValue() const
{
	// Meant for signed integer types; the default case reads fInt64 for anything else. Widening
	// keeps the value, so an int8_t of -5 comes back as -5.
	switch (fType)
	{
		case kTypeSignedInteger8: return fValue.fInt8;
		case kTypeSignedInteger16: return fValue.fInt16;
		case kTypeSignedInteger32: return fValue.fInt32;
		default: return fValue.fInt64;
	}
}

uint64_t
PreferenceValue::UnsignedValue() const
{
	switch (fType)
	{
		case kTypeUnsignedInteger8: return fValue.fUInt8;
		case kTypeUnsignedInteger16: return fValue.fUInt16;
		case kTypeUnsignedInteger32: return fValue.fUInt32;
		default: return fValue.fUInt64;
	}
}

template <typename T>
ValueResult<T>
PreferenceValue::ParseString(Type target) const
{
	// A missing or empty string counts as zero, not as a failure.
	if (fString.IsNull() || fString->empty())
	{
		return ValueResult<T>::SucceededWith(T(0));
	}

	std::istringstream stream(*fString);
	// Fixes the decimal point as '.', whatever the program's global locale, which a new stream
	// would otherwise take.
	stream.imbue(std::locale::classic());
	T value = T(0);
	if constexpr (sizeof(T) == 1)
	{
		// 8-bit targets read one character, not a number.
		char c = 0;
		stream >> c;
		// Takes the character's code, so "7" becomes 55 in ASCII. This mirrors ToString, which
		// writes 8-bit values as one character.
		value = (T)c;
	}
	else
	{
		// Reading stops at the first character that cannot belong to the number and ignores the
		// rest: for int32_t, "12abc" gives 12 and "3.7" gives 3.
		stream >> value;
	}
	// Set when no number could be read, or when it exceeds T: "70000" fails for int16_t.
	if (stream.fail())
	{
		return ValueResult<T>::FailedWith(CreateNonConvertibleStringMessage(target));
	}
	return ValueResult<T>::SucceededWith(value);
}

// Shared body of the integer conversions. T alone decides the range; the target argument only
// words the messages.
template <typename T>
ValueResult<T>
PreferenceValue::ToInteger(Type target) const
{
	T result = T(0);
	bool fits = false;
	switch (fType)
	{
		case kTypeBoolean:
			return ValueResult<T>::SucceededWith(T(fValue.fBoolean ? 1 : 0));
		case kTypeSignedInteger8:
		case kTypeSignedInteger16:
		case kTypeSignedInteger32:
		case kTypeSignedInteger64:
			// Checked before the cast, since casting an int16_t of 300 to uint8_t would quietly
			// give 44.
			fits = IntegerFits<T>(SignedValue());
			if (fits) { result = (T)SignedValue(); }
			break;
		case kTypeUnsignedInteger8:
		case kTypeUnsignedInteger16:
		case kTypeUnsignedInteger32:
		case kTypeUnsignedInteger64:
			fits = IntegerFits<T>(UnsignedValue());
			if (fits) { result = (T)UnsignedValue(); }
			break;
		case kTypeFloatSingle:
			// Floating sources round instead of truncating: 2.5 becomes 3 and -2.5 becomes -3. The
			// float widens to double exactly.
			fits = RoundToInteger<T>(fValue.fFloat, result);
			break;
		case kTypeFloatDouble:
			fits = RoundToInteger<T>(fValue.fDouble, result);
			break;
		case kTypeString:
			return ParseString<T>(target);
		default:
			return ValueResult<T>::FailedWith(CreateUnknownTypeMessage(target));
	}
	if (!fits)
	{
		return ValueResult<T>::FailedWith(CreateOutOfBoundsMessage(target));
	}
	return ValueResult<T>::SucceededWith(result);
}

// The target must name the same type as T, because it also selects the limit in
// IntegerFitsFloating.
template <typename T>
ValueResult<T>
PreferenceValue::ToFloating(Type target) const
{
	switch (fType)
	{
		case kTypeBoolean:
			return ValueResult<T>::SucceededWith(T(fValue.fBoolean ? 1 : 0));
		case kTypeSignedInteger8:
		case kTypeSignedInteger16:
		case kTypeSignedInteger32:
		case kTypeSignedInteger64:
		{
			int64_t value = SignedValue();
			// The magnitude of the most negative int64 does not fit an int64.
			uint64_t magnitude = value < 0 ? 0 - (uint64_t)value : (uint64_t)value;
			// Comparing the magnitude applies the limit to both signs alike: an int32_t of
			// -1000000 is refused for float.
			if (!IntegerFitsFloating(fType, target, magnitude))
			{
				return ValueResult<T>::FailedWith(CreateOutOfBoundsMessage(target));
			}
			return ValueResult<T>::SucceededWith((T)value);
		}
		case kTypeUnsignedInteger8:
		case kTypeUnsignedInteger16:
		case kTypeUnsignedInteger32:
		case kTypeUnsignedInteger64:
			if (!IntegerFitsFloating(fType, target, UnsignedValue()))
			{
				return ValueResult<T>::FailedWith(CreateOutOfBoundsMessage(target));
			}
			return ValueResult<T>::SucceededWith((T)UnsignedValue());
		case kTypeFloatSingle:
			return ValueResult<T>::SucceededWith((T)fValue.fFloat);
		case kTypeFloatDouble:
			if constexpr (std::is_same<T, float>::value)
			{
				return ValueResult<T>::SucceededWith(NarrowToFloat(fValue.fDouble));
			}
			else
			{
				return ValueResult<T>::SucceededWith(fValue.fDouble);
			}
		case kTypeString:
			return ParseString<T>(target);
		default:
			return ValueResult<T>::FailedWith(CreateUnknownTypeMessage(target));
	}
}

ValueResult<bool>
PreferenceValue::ToBoolean() const
{
	switch (fType)
	{
		case kTypeBoolean:
			return ValueResult<bool>::SucceededWith(fValue.fBoolean);
		case kTypeSignedInteger8:
		case kTypeSignedInteger16:
		case kTypeSignedInteger32:
		case kTypeSignedInteger64:
			return ValueResult<bool>::SucceededWith(SignedValue() != 0);
		case kTypeUnsignedInteger8:
		case kTypeUnsignedInteger16:
		case kTypeUnsignedInteger32:
		case kTypeUnsignedInteger64:
			return ValueResult<bool>::SucceededWith(UnsignedValue() != 0);
		case kTypeFloatSingle:
			// NaN compares false both ways.
			return ValueResult<bool>::SucceededWith(fValue.fFloat < -kFloatEpsilon || fValue.fFloat > kFloatEpsilon);
		case kTypeFloatDouble:
			// A value exactly at the epsilon still counts as zero; 1e-16 is false and 1e-15 is
			// true.
			return ValueResult<bool>::SucceededWith(fValue.fDouble < -kDoubleEpsilon || fValue.fDouble > kDoubleEpsilon);
		case kTypeString:
		{
			const char* text = fString.NotNull() ? fString->c_str() : nullptr;
			// Only these four words convert, in any letter case; text such as "1" ends in the
			// failure below.
			if (0 == Kav_StringCompareNoCase(text, "true") || 0 == Kav_StringCompareNoCase(text, "yes"))
			{
				return ValueResult<bool>::SucceededWith(true);
			}
			if (0 == Kav_StringCompareNoCase(text, "false") || 0 == Kav_StringCompareNoCase(text, "no"))
			{
				return ValueResult<bool>::SucceededWith(false);
			}
			return ValueResult<bool>::FailedWith(CreateNonConvertibleStringMessage(kTypeBoolean));
		}
		default:
			return ValueResult<bool>::FailedWith(CreateUnknownTypeMessage(kTypeBoolean));
	}
}

ValueResult<int8_t>
PreferenceValue::ToInt8() const
{
	return ToInteger<int8_t>(kTypeSignedInteger8);
}
ValueResult<int16_t>
PreferenceValue::ToInt16() const
{
	return ToInteger<int16_t>(kTypeSignedInteger16);
}
ValueResult<int32_t>
PreferenceValue::ToInt32() const
{
	return ToInteger<int32_t>(kTypeSignedInteger32);
}
ValueResult<int64_t>
PreferenceValue::ToInt64() const
{
	return ToInteger<int64_t>(kTypeSignedInteger64);
}
ValueResult<uint8_t>
PreferenceValue::ToUInt8() const
{
	return ToInteger<uint8_t>(kTypeUnsignedInteger8);
}
ValueResult<uint16_t>
PreferenceValue::ToUInt16() const
{
	return ToInteger<uint16_t>(kTypeUnsignedInteger16);
}
ValueResult<uint32_t>
PreferenceValue::ToUInt32() const
{
	return ToInteger<uint32_t>(kTypeUnsignedInteger32);
}
ValueResult<uint64_t>
PreferenceValue::ToUInt64() const
{
	return ToInteger<uint64_t>(kTypeUnsignedInteger64);
}
ValueResult<float>
PreferenceValue::ToFloat() const
{
	return ToFloating<float>(kTypeFloatSingle);
}
ValueResult<double>
PreferenceValue::ToDouble() const
{
	return ToFloating<double>(kTypeFloatDouble);
}

ValueResult<SharedPtr<std::string>>
PreferenceValue::ToString() const
{
	return ToString(std::locale::classic());
}

ValueResult<SharedPtr<std::string>>
PreferenceValue::ToString(const std::locale& locale) const
{
	typedef ValueResult<SharedPtr<std::string>> Result;

	if (kTypeString == fType)
	{
		// Hands out the stored string itself, so the caller shares it with this value.
		return Result::SucceededWith(fString);
	}
	if (!IsKnownType(fType))
	{
		return Result::FailedWith(CreateUnknownTypeMessage(kTypeString));
	}

	std::string text;
	switch (fType)
	{
		case kTypeBoolean:
			text = fValue.fBoolean ? "true" : "false";
			break;
		case kTypeSignedInteger8:
			// One character with that code, not digits: 65 gives "A" in ASCII.
			text.assign(1, (char)fValue.fInt8);
			break;
		case kTypeUnsignedInteger8:
			text.assign(1, (char)fValue.fUInt8);
			break;
		default:
		{
			std::ostringstream stream;
			stream.imbue(locale);
			switch (fType)
			{
				case kTypeSignedInteger16: stream << fValue.fInt16; break;
				case kTypeSignedInteger32: stream << fValue.fInt32; break;
				case kTypeSignedInteger64: stream << fValue.fInt64; break;
				case kTypeUnsignedInteger16: stream << fValue.fUInt16; break;
				case kTypeUnsignedInteger32: stream << fValue.fUInt32; break;
				case kTypeUnsignedInteger64: stream << fValue.fUInt64; break;
				// Floating values use the stream's default six significant digits, so 1234567.0
				// becomes 1.23457e+06 in the classic locale.
				case kTypeFloatSingle: stream << fValue.fFloat; break;
				default: stream << fValue.fDouble; break;
			}
			text = stream.str();
			break;
		}
	}
	return Result::SucceededWith(SharedPtr<std::string>(new std::string(text)));
}

// ----------------------------------------------------------------------------

template <typename T>
static ValueResult<PreferenceValue>
ToValueResult(const ValueResult<T>& result)
{
	// A failure keeps its message object, so the caller sees the reason given by the original
	// conversion.
	if (result.HasFailed())
	{
		return ValueResult<PreferenceValue>::FailedWith(result.GetMessageAsSharedPtr());
	}
	// T picks the constructor and thereby the new value's type tag.
	return ValueResult<PreferenceValue>::SucceededWith(PreferenceValue(result.GetValue()));
}

ValueResult<PreferenceValue>
PreferenceValue::ToValueType(Type type) const
{
	switch (type)
	{
		case kTypeBoolean: return ToValueResult(ToBoolean());
		case kTypeSignedInteger8: return ToValueResult(ToInt8());
		case kTypeSignedInteger16: return ToValueResult(ToInt16());
		case kTypeSignedInteger32: return ToValueResult(ToInt32());
		case kTypeSignedInteger64: return ToValueResult(ToInt64());
		case kTypeUnsignedInteger8: return ToValueResult(ToUInt8());
		case kTypeUnsignedInteger16: return ToValueResult(ToUInt16());
		case kTypeUnsignedInteger32: return ToValueResult(ToUInt32());
		case kTypeUnsignedInteger64: return ToValueResult(ToUInt64());
		case kTypeFloatSingle: return ToValueResult(ToFloat());
		case kTypeFloatDouble: return ToValueResult(ToDouble());
		case kTypeString: return ToValueResult(ToString());
		default:
			return ValueResult<PreferenceValue>::FailedWith(
				"PreferenceValue::ToValueType() method was given an unknown type to convert to.");
	}
}

namespace
{

// Tries the candidates in order, each only when the set accepts it, until one converts.
class BestTypeSearch
{
	public:
		// Keeps references to both arguments, so they must outlive the search. The result starts
		// as a failure, which lets the first Try run.
		BestTypeSearch(const PreferenceValue& value, const PreferenceValue::TypeSet& types) :
			fValue(value),
			fTypes(types),
			fResult(ValueResult<PreferenceValue>::FailedWith((const char*)nullptr))
		{
		}

		bool Try(PreferenceValue::Type type)
		{
			// After one success later calls convert nothing and return true, so the first match
			// cannot be overwritten. A type outside the set leaves the result alone.
			if (fResult.HasSucceeded() || !fTypes.Contains(type)) { return fResult.HasSucceeded(); }
			fResult = fValue.ToValueType(type);
			return fResult.HasSucceeded();
		}

		bool TryIntegers(bool signedOnly)
		{
			for (PreferenceValue::Type type : kIntegerOrder)
			{
				// Callers ask for this when text has a minus sign, because stream extraction can
				// accept "-1" for an unsigned type and wrap it.
				if (signedOnly && IsUnsignedIntegerType(type)) { continue; }
				// Stops at the first type that takes the value: an integer 300 against 8-bit
				// unsigned and 32-bit signed fails the former and takes the latter.
				if (Try(type)) { return true; }
			}
			return false;
		}

		bool HasSucceeded() const { return fResult.HasSucceeded(); }
		const ValueResult<PreferenceValue>& GetResult() const { return fResult; }

	private:
		const PreferenceValue& fValue;
		const PreferenceValue::TypeSet& fTypes;
		ValueResult<PreferenceValue> fResult;
};

} // namespace

ValueResult<PreferenceValue>
PreferenceValue::ToBestValueType(const TypeSet& types) const
{
	if (types.GetCount() <= 0)
	{
		return ValueResult<PreferenceValue>::FailedWith("Given an empty type set.");
	}
	// An accepted type needs no conversion. From here on the set lacks the value's own type, so a
	// string value never meets the string fallback below.
	if (types.Contains(fType))
	{
		return ValueResult<PreferenceValue>::SucceededWith(*this);
	}

	BestTypeSearch search(*this, types);
	switch (fType)
	{
		case kTypeBoolean:
			// Only the first integer type the set accepts.
			for (Type type : kIntegerOrder)
			{
				// One attempt is enough, since converting a boolean to an integer cannot fail.
				if (types.Contains(type))
				{
					search.Try(type);
					break;
				}
			}
			break;
		// The types of the same width come first, then the rest from narrow to wide. An int8_t of
		// -1 against 8-bit unsigned and 16-bit signed fails the former and becomes a 16-bit -1.
		case kTypeSignedInteger8:
		case kTypeUnsignedInteger8:
			(void)(search.Try(kTypeSignedInteger8) || search.Try(kTypeUnsignedInteger8) || search.TryIntegers(false));
			break;
		case kTypeSignedInteger16:
		case kTypeUnsignedInteger16:
			(void)(search.Try(kTypeSignedInteger16) || search.Try(kTypeUnsignedInteger16) || search.TryIntegers(false));
			break;
		case kTypeSignedInteger32:
		case kTypeUnsignedInteger32:
			(void)(search.Try(kTypeSignedInteger32) || search.Try(kTypeUnsignedInteger32) || search.TryIntegers(false));
			break;
		case kTypeSignedInteger64:
		case kTypeUnsignedInteger64:
			(void)(search.Try(kTypeSignedInteger64) || search.Try(kTypeUnsignedInteger64) || search.TryIntegers(false));
			break;
		case kTypeFloatSingle:
		case kTypeFloatDouble:
			// Integer types are not tried for floating values; string and then single precision
			// follow below.
			search.Try(kTypeFloatDouble);
			break;
		case kTypeString:
		{
			if (search.Try(kTypeBoolean)) { break; }
			const std::string& text = *fString;
			// Text without a point or exponent is tried as an integer first, and as a floating
			// number only if that fails.
			if (!HasAnyOf(text, ".eE"))
			{
				(void)(search.TryIntegers(HasAnyOf(text, "-")) || search.Try(kTypeFloatSingle) || search.Try(kTypeFloatDouble));
				break;
			}
			if (search.Try(kTypeFloatSingle) || search.Try(kTypeFloatDouble)) { break; }
			// Integers are reached through a double here, because ParseString would stop at the
			// point or exponent. With only int32_t accepted, "2.5" becomes 3 and "1e3" becomes
			// 1000.
			ValueResult<double> number = ToDouble();
			if (number.HasSucceeded())
			{
				PreferenceValue rounded(number.GetValue());
				BestTypeSearch numeric(rounded, types);
				// Unsigned types may be tried whatever the sign, since a number that rounds below
				// zero fails their range check.
				if (numeric.TryIntegers(false)) { return numeric.GetResult(); }
			}
			break;
		}
		default:
			break;
	}
	if (search.HasSucceeded())
	{
		return search.GetResult();
	}

	// A boolean for which no integer type is accepted becomes "true" or "false" here, ahead of the
	// floating types.
	if (types.Contains(kTypeString))
	{
		return ToValueType(kTypeString);
	}
	// The last resort for integers and booleans: an int32_t of 1000000 is refused by single
	// precision and then taken by double.
	if (search.Try(kTypeFloatSingle) || search.Try(kTypeFloatDouble))
	{
		return search.GetResult();
	}
	return ValueResult<PreferenceValue>::FailedWith("Failed to convert preference value to an accepted type.");
}

// ----------------------------------------------------------------------------

bool
PreferenceValue::Equals(const PreferenceValue& other) const
{
	// Identity comes first, so a NaN value equals itself, though not another NaN.
	if (this == &other) { return true; }
	if (fType != other.fType) { return false; }

	switch (fType)
	{
		case kTypeBoolean:
		case kTypeSignedInteger8:
		case kTypeUnsignedInteger8:
			// Booleans and both signednesses are read through the unsigned member of that width,
			// which relies on the members of fValue sharing storage.
			return fValue.fUInt8 == other.fValue.fUInt8;
		case kTypeSignedInteger16:
		case kTypeUnsignedInteger16:
			return fValue.fUInt16 == other.fValue.fUInt16;
		case kTypeSignedInteger32:
		case kTypeUnsignedInteger32:
			return fValue.fUInt32 == other.fValue.fUInt32;
		case kTypeSignedInteger64:
		case kTypeUnsignedInteger64:
			return fValue.fUInt64 == other.fValue.fUInt64;
		case kTypeFloatSingle:
		{
			double difference = (double)other.fValue.fFloat - (double)fValue.fFloat;
			// The difference is taken in double, so it is not rounded to float first. 1.0 and 1.0
			// + 2^-23 differ by exactly the epsilon and count as equal.
			return difference >= -kFloatEpsilon && difference <= kFloatEpsilon;
		}
		case kTypeFloatDouble:
		{
			double difference = other.fValue.fDouble - fValue.fDouble;
			return difference >= -kDoubleEpsilon && difference <= kDoubleEpsilon;
		}
		case kTypeString:
			// Two null strings are unequal, whereas two values sharing one string match without
			// comparing text.
			if (fString == other.fString) { return fString.NotNull(); }
			if (fString.IsNull() || other.fString.IsNull()) { return false; }
			return *fString == *other.fString;
		default:
			return false;
	}
}

// ----------------------------------------------------------------------------

SharedPtr<std::string>
PreferenceValue::CreateNonConvertibleStringMessage(Type type)
{
	return NewMessage("Preference's string value cannot be converted to ", type, ".");
}

SharedPtr<std::string>
PreferenceValue::CreateUnknownTypeMessage(Type type)
{
	return NewMessage("Cannot convert to ", type, ". Preference value type is unknown.");
}

SharedPtr<std::string>
PreferenceValue::CreateOutOfBoundsMessage(Type type)
{
	// For a 16-bit signed target this reads "Cannot convert to 16-bit signed integer. Preference
	// value exceeds its bounds."
	return NewMessage("Cannot convert to ", type, ". Preference value exceeds its bounds.");
}

} // namespace Kav
