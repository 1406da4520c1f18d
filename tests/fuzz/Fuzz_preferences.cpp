// Preference values decoded from stored rows (first byte: the row's type tag,
// the rest: its value bytes), then converted to every type as reads ask.
#include "Kav_LinuxPreferences.h"
#include "Kav_PreferenceValue.h"

#include <stdint.h>

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size < 1) { return 0; }

	int type = (int8_t)data[0];
	Kav::Preference::ReadValueResult read = Kav::LinuxPreferences::DecodeValue(type, data + 1, size - 1);
	if (read.HasFailed()) { return 0; }

	Kav::PreferenceValue value = read.GetValue();
	for (int target = Kav::PreferenceValue::kTypeBoolean; target <= Kav::PreferenceValue::kTypeString; target++)
	{
		Kav::ValueResult<Kav::PreferenceValue> converted = value.ToValueType((Kav::PreferenceValue::Type)target);
		if (converted.HasSucceeded()) { converted.GetValue().ToString(); }
	}
	return 0;
}
