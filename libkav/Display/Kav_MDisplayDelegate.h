#ifndef Kav_MDisplayDelegate_H
#define Kav_MDisplayDelegate_H

namespace Kav
{

class Display;

// Told once per update step, before enterFrame (the runtime steps physics there).
class MDisplayDelegate
{
	public:
		virtual void WillDispatchFrameEvent(const Display& display) = 0;

	protected:
		~MDisplayDelegate() {}
};

} // namespace Kav

#endif
