#ifndef Kav_BrowserUrl_H
#define Kav_BrowserUrl_H

#include <string>

namespace Kav
{

// The URL arithmetic the web views share.
class BrowserUrl
{
	public:
		// True when url starts with a scheme ("http:", "file:"...).
		static bool HasScheme(const std::string& url);
		// The file URL of an absolute directory path, ending in "/".
		static std::string FileUrlForDirectory(const std::string& path);
		// url relative to base (url itself when it is absolute or base is empty).
		static std::string Resolve(const std::string& base, const std::string& url);
		// True when the two differ only after the first "#" (ignoring case).
		static bool IsFragmentChange(const std::string& from, const std::string& to);
		// The part before the first "#".
		static std::string WithoutFragment(const std::string& url);
};

} // namespace Kav

#endif
