/*
 * Does its URL work purely on text and keeps no state, so nothing is decoded or normalised.
 * Resolve uses HasScheme to spot absolute URLs and WithoutFragment to trim the base before
 * joining, and IsFragmentChange compares what the same cut leaves.
 */
#include "Kav_BrowserUrl.h"

#include <ctype.h>
#include <strings.h>

namespace Kav
{

bool
BrowserUrl::HasScheme(const std::string& url)
{
	if (url.empty() || !isalpha((unsigned char)url[0]))
	{
		return false;
	}
	for (size_t i = 1; i < url.size(); ++i)
	{
		char c = url[i];
		if (':' == c)
		{
			return true;
		}
		// A "/", "?" or "#" before the first colon ends the scan, so "page?x=a:b" counts as
		// relative.
		if (!isalnum((unsigned char)c) && '+' != c && '-' != c && '.' != c)
		{
			return false;
		}
	}
	return false;
}

std::string
BrowserUrl::FileUrlForDirectory(const std::string& path)
{
	std::string url = "file://" + path;
	if (url.empty() || '/' != url.back())
	{
		url += '/';
	}
	return url;
}

std::string
BrowserUrl::Resolve(const std::string& base, const std::string& url)
{
	if (base.empty() || HasScheme(url))
	{
		return url;
	}
	if (!url.empty() && '#' == url[0])
	{
		// A jump inside the base page.
		return WithoutFragment(base) + url;
	}
	if (!url.empty() && '/' == url[0])
	{
		// Keep the scheme and authority of the base.
		size_t authority = base.find("://");
		size_t start = (std::string::npos == authority) ? std::string::npos : base.find('/', authority + 3);
		return (std::string::npos == start ? base : base.substr(0, start)) + url;
	}
	std::string directory = WithoutFragment(base);
	size_t query = directory.find('?');
	if (std::string::npos != query)
	{
		// A "/" inside the query must not pass for the last directory separator.
		directory.resize(query);
	}
	size_t slash = directory.rfind('/');
	size_t authority = directory.find("://");
	if (std::string::npos == slash || (std::string::npos != authority && slash < authority + 3))
	{
		return directory + "/" + url;
	}
	return directory.substr(0, slash + 1) + url;
}

std::string
BrowserUrl::WithoutFragment(const std::string& url)
{
	size_t hash = url.find('#');
	return std::string::npos == hash ? url : url.substr(0, hash);
}

bool
BrowserUrl::IsFragmentChange(const std::string& from, const std::string& to)
{
	if (from.empty() || to.empty() || 0 == strcasecmp(from.c_str(), to.c_str()))
	{
		return false;
	}
	return 0 == strcasecmp(WithoutFragment(from).c_str(), WithoutFragment(to).c_str());
}

} // namespace Kav
