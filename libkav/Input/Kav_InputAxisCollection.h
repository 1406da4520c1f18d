#ifndef Kav_InputAxisCollection_H
#define Kav_InputAxisCollection_H

#include "Kav_InputCollection.h"
#include "Kav_PlatformInputAxis.h"

namespace Kav
{

// A device's axes; the collection does not own them.
class InputAxisCollection : public InputCollection<PlatformInputAxis, InputAxisDescriptor>
{
	public:
		using InputCollection::GetBy;
		using InputCollection::InputCollection;
		using InputCollection::Remove;

	public:
		// The first axis with that number, or null.
		PlatformInputAxis* GetBy(int axisNumber) const;
		// Every axis with that number.
		bool Remove(int axisNumber);
};

typedef ReadOnlyInputCollection<InputAxisCollection, PlatformInputAxis, InputAxisDescriptor, int> ReadOnlyInputAxisCollection;

} // namespace Kav

#endif
