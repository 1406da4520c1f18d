#ifndef Kav_MFrameParticipant_H
#define Kav_MFrameParticipant_H

namespace Kav
{

// An object that wants one call per update step. While any is registered
// with the scene every frame is drawn.
class MFrameParticipant
{
	public:
		virtual void UpdateFrame() = 0;

	protected:
		~MFrameParticipant() {}
};

} // namespace Kav

#endif
