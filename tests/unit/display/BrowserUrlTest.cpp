/*
 * Checks how a URL is resolved against the page it appears on: absolute URLs win, and others
 * replace part of the base.
 */
#include "Kav_BrowserUrl.h"

#include <gtest/gtest.h>

using Kav::BrowserUrl;

TEST(BrowserUrl, ResolvesAgainstItsBase)
{
	// The base loses its file name, query and fragment before a relative name is added, and a bare
	// host first gains a slash.
	const struct
	{
			const char* base;
			const char* url;
			const char* resolved;
	} kCases[] = {
		{ "", "a.html", "a.html" },
		{ "file:///game/", "a.html", "file:///game/a.html" },
		{ "file:///game/b.html?q=1#top", "a.html", "file:///game/a.html" },
		{ "http://host:8/dir/page", "/root", "http://host:8/root" },
		{ "http://host:8", "page", "http://host:8/page" },
		{ "http://host/x", "https://other/y", "https://other/y" },
		// A fragment alone jumps inside the base page, query kept.
		{ "file:///game/a.html?q=1#old", "#part", "file:///game/a.html?q=1#part" },
	};
	for (const auto& c : kCases)
	{
		EXPECT_EQ(c.resolved, BrowserUrl::Resolve(c.base, c.url)) << c.base << " + " << c.url;
	}
}
