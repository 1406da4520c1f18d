#ifndef Kav_PlatformInputAxis_H
#define Kav_PlatformInputAxis_H

#include "Kav_EventSources.h"
#include "Kav_InputAxisDescriptor.h"
#include "Kav_InputAxisType.h"

struct lua_State;

namespace Kav
{

// One analog axis of an input device: its raw range and how a raw value
// maps into -1..1 (or 0..1 for a range that does not span zero).
class PlatformInputAxis : public MEventAxis
{
	public:
		PlatformInputAxis(const InputAxisDescriptor& descriptor);
		virtual ~PlatformInputAxis();

		PlatformInputAxis(const PlatformInputAxis&) = delete;
		PlatformInputAxis& operator=(const PlatformInputAxis&) = delete;

	public:
		// A new table: descriptor, number, type, minValue, maxValue, accuracy.
		virtual void PushTo(lua_State* L) const;
		virtual float GetNormalizedValue(float rawValue) const override;

		virtual void PushValue(lua_State* L) const override { PushTo(L); }

	public:
		const InputAxisDescriptor& GetDescriptor() const { return fDescriptor; }
		const InputAxisType& GetType() const { return fType; }
		void SetType(const InputAxisType& type) { fType = type; }
		float GetMinValue() const { return fMinValue; }
		void SetMinValue(float value) { fMinValue = value; }
		float GetMaxValue() const { return fMaxValue; }
		void SetMaxValue(float value) { fMaxValue = value; }
		float GetAccuracy() const { return fAccuracy; }
		// Values of 0 or less store 0.
		void SetAccuracy(float value);
		bool IsAbsolute() const { return fIsAbsolute; }
		void SetIsAbsolute(bool value) { fIsAbsolute = value; }

	private:
		InputAxisDescriptor fDescriptor;
		InputAxisType fType;
		float fMinValue;
		float fMaxValue;
		float fAccuracy;
		bool fIsAbsolute;
};

} // namespace Kav

#endif
