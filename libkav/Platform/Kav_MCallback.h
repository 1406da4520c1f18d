#ifndef Kav_MCallback_H
#define Kav_MCallback_H

namespace Kav
{

// Something a platform timer calls once per tick: the runtime's frame.
class MCallback
{
	public:
		virtual ~MCallback() {}

	public:
		virtual void operator()() = 0;
};

} // namespace Kav

#endif
