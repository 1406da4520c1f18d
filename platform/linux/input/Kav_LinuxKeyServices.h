#ifndef Kav_LinuxKeyServices_H
#define Kav_LinuxKeyServices_H

namespace Kav
{

// The engine's key names by USB HID keyboard usage, which is also what SDL
// calls a scancode; the usage is the key event's native key code.
class LinuxKeyServices
{
	public:
		// The empty text for a usage without a name.
		static const char* NameForUsage(int usage);
		// 0 for a name without a usage.
		static int UsageForName(const char* name);
};

} // namespace Kav

#endif
