#ifndef Kav_PreferenceValue_H
#define Kav_PreferenceValue_H

#include "Kav_SharedPtr.h"
#include "Kav_ValueResult.h"

#include <locale>
#include <set>
#include <stdint.h>
#include <string>

struct lua_State;

namespace Kav
{

// A typed preference value moving between Lua and the platform's storage.
// Fixed once built; converts to any other type on request, refusing values
// that do not fit the target instead of wrapping or truncating them.
class PreferenceValue
{
	public:
		enum Type
		{
			kTypeBoolean = 0,
			kTypeSignedInteger8,
			kTypeSignedInteger16,
			kTypeSignedInteger32,
			kTypeSignedInteger64,
			kTypeUnsignedInteger8,
			kTypeUnsignedInteger16,
			kTypeUnsignedInteger32,
			kTypeUnsignedInteger64,
			kTypeFloatSingle,
			kTypeFloatDouble,
			kTypeString
		};

		// A set of accepted type codes, kept in ascending order.
		class TypeSet
		{
			public:
				TypeSet() {}
				virtual ~TypeSet() {}

			public:
				void Add(Type type) { fTypes.insert(type); }
				void Remove(Type type) { fTypes.erase(type); }
				void Clear() { fTypes.clear(); }
				bool Contains(Type type) const { return fTypes.count(type) > 0; }
				int GetCount() const { return (int)fTypes.size(); }
				ValueResult<Type> GetByIndex(int index) const;
				bool HasIntegerType() const;
				bool HasFloatingPointType() const;

			private:
				std::set<Type> fTypes;
		};

	public:
		// Boolean false.
		PreferenceValue();
		PreferenceValue(bool value);
		PreferenceValue(int8_t value);
		PreferenceValue(int16_t value);
		PreferenceValue(int32_t value);
		PreferenceValue(int64_t value);
		PreferenceValue(uint8_t value);
		PreferenceValue(uint16_t value);
		PreferenceValue(uint32_t value);
		PreferenceValue(uint64_t value);
		PreferenceValue(float value);
		PreferenceValue(double value);
		// A copy of the text; null gives an empty string.
		PreferenceValue(const char* text);
		// Shares the string; an invalid one gives an empty string.
		PreferenceValue(const SharedPtr<std::string>& text);
		virtual ~PreferenceValue() {}

	public:
		Type GetType() const { return fType; }

		ValueResult<bool> ToBoolean() const;
		ValueResult<int8_t> ToInt8() const;
		ValueResult<int16_t> ToInt16() const;
		ValueResult<int32_t> ToInt32() const;
		ValueResult<int64_t> ToInt64() const;
		ValueResult<uint8_t> ToUInt8() const;
		ValueResult<uint16_t> ToUInt16() const;
		ValueResult<uint32_t> ToUInt32() const;
		ValueResult<uint64_t> ToUInt64() const;
		ValueResult<float> ToFloat() const;
		ValueResult<double> ToDouble() const;
		// Numbers are written with the locale's digits, grouping and decimal point.
		ValueResult<SharedPtr<std::string>> ToString() const;
		ValueResult<SharedPtr<std::string>> ToString(const std::locale& locale) const;

		ValueResult<PreferenceValue> ToValueType(Type type) const;
		// Converts to the best fitting type of the set.
		ValueResult<PreferenceValue> ToBestValueType(const TypeSet& types) const;

		bool Equals(const PreferenceValue& other) const;
		bool operator==(const PreferenceValue& other) const { return Equals(other); }
		bool operator!=(const PreferenceValue& other) const { return !Equals(other); }

		// The Lua value at the index: booleans, numbers (as doubles) and strings
		// (byte for byte) can be stored; every other value is refused.
		static ValueResult<PreferenceValue> FromLuaValue(lua_State* L, int index);

	private:
		template <typename T>
		ValueResult<T> ToInteger(Type target) const;
		template <typename T>
		ValueResult<T> ToFloating(Type target) const;
		template <typename T>
		ValueResult<T> ParseString(Type target) const;
		// The scalar of an integer value, widened.
		int64_t SignedValue() const;
		uint64_t UnsignedValue() const;

		static SharedPtr<std::string> CreateNonConvertibleStringMessage(Type type);
		static SharedPtr<std::string> CreateUnknownTypeMessage(Type type);
		static SharedPtr<std::string> CreateOutOfBoundsMessage(Type type);

	private:
		Type fType;
		// Zeroed first, so that a narrow value leaves no stale bytes beside it.
		union
		{
				uint64_t fUInt64 = 0;
				bool fBoolean;
				int8_t fInt8;
				int16_t fInt16;
				int32_t fInt32;
				int64_t fInt64;
				uint8_t fUInt8;
				uint16_t fUInt16;
				uint32_t fUInt32;
				float fFloat;
				double fDouble;
		} fValue;
		SharedPtr<std::string> fString;
};

} // namespace Kav

#endif
