/*
 * Checks how a response's text encoding is found and converted, and how the name of a progress
 * direction is parsed. The charset can come from the Content-Type header or from a declaration
 * inside an XML or HTML body. These are static calls on short literals, with no network or Lua
 * state.
 */
#include "Kav_NetworkCharset.h"
#include "Kav_NetworkRequestParameters.h"

#include <gtest/gtest.h>

using Kav::NetworkCharset;

TEST(NetworkCharset, ContentTypeParts)
{
	// The type is cut at the semicolon, trimmed and lower-cased; a null header gives an empty
	// string.
	EXPECT_EQ("text/html", NetworkCharset::MimeType(" Text/HTML ; charset=utf-8"));
	EXPECT_EQ("", NetworkCharset::MimeType(nullptr));
	EXPECT_EQ("utf-8", NetworkCharset::CharsetParameter("text/html; charset=utf-8"));
	// The last charset parameter counts; quotes are not part of the name.
	EXPECT_EQ("ISO-8859-1", NetworkCharset::CharsetParameter("text/plain;charset=utf-8; CHARSET=\"ISO-8859-1\""));
	EXPECT_EQ("", NetworkCharset::CharsetParameter("application/json"));
}

TEST(NetworkCharset, TextualTypes)
{
	struct
	{
			const char* type;
			bool isText;
	} const kCases[] = {
		{ "text/plain", true },
		{ "application/json", true },
		{ "application/rss+xml", true },
		{ "application/xhtml+xml", true },
		{ "application/x-www-form-urlencoded", true },
		{ "application/javascript", true },
		{ "image/png", false },
		{ "application/octet-stream", false },
		{ "", false },
	};
	for (const auto& c : kCases)
	{
		EXPECT_EQ(c.isText, NetworkCharset::IsTextType(c.type)) << c.type;
	}
	// XHTML counts as HTML although its name ends in "+xml", while plain XML does not.
	EXPECT_TRUE(NetworkCharset::IsHTMLType("application/xhtml+xml"));
	EXPECT_FALSE(NetworkCharset::IsHTMLType("text/xml"));
}

TEST(NetworkCharset, DeclaredCharsets)
{
	EXPECT_EQ("ISO-8859-1", NetworkCharset::DeclaredCharset("text/xml", "<?xml version='1.0' encoding='ISO-8859-1'?><a/>"));
	EXPECT_EQ("windows-1252", NetworkCharset::DeclaredCharset("text/html", "<html><META charset=\"windows-1252\"></html>"));
	EXPECT_EQ("koi8-r", NetworkCharset::DeclaredCharset("text/html", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\">"));
	// Only XML and HTML declare their charset inside.
	EXPECT_EQ("", NetworkCharset::DeclaredCharset("text/plain", "<?xml encoding='ISO-8859-1'?>"));
	// The words appear in body text, not in a meta tag, so they declare nothing.
	EXPECT_EQ("", NetworkCharset::DeclaredCharset("text/html", "<p>charset=utf-8</p>"));
}

TEST(NetworkCharset, Conversion)
{
	std::string out;
	// Byte e9 is é in Latin-1 and becomes the two bytes c3 a9 in UTF-8.
	EXPECT_TRUE(NetworkCharset::Convert("ISO-8859-1", "UTF-8", "caf\xe9", out));
	EXPECT_EQ("caf\xc3\xa9", out);
	// In UTF-8, e9 opens a three-byte sequence, and here nothing follows it. Converting from UTF-8
	// to itself therefore works as a validity check.
	EXPECT_FALSE(NetworkCharset::Convert("UTF-8", "UTF-8", "caf\xe9", out)) << "invalid UTF-8 fails";
	EXPECT_TRUE(NetworkCharset::Convert("UTF-8", "UTF-8", "", out));
	EXPECT_EQ("", out);
	EXPECT_FALSE(NetworkCharset::Convert("UTF-8", "ISO-8859-1", "\xe2\x82\xac", out)) << "the euro sign has no Latin-1 form";
	EXPECT_TRUE(NetworkCharset::IsKnown("utf-8"));
	EXPECT_FALSE(NetworkCharset::IsKnown("no-such-charset"));
}

TEST(NetworkRequestParameters, ProgressDirections)
{
	using P = Kav::NetworkRequestParameters;
	EXPECT_EQ(P::kUpload, P::ParseProgressDirection("UpLoad"));
	EXPECT_EQ(P::kDownload, P::ParseProgressDirection("download"));
	// "none" is a direction of its own, distinct from a word that is not recognised.
	EXPECT_EQ(P::kNone, P::ParseProgressDirection("none"));
	EXPECT_EQ(P::kUnknown, P::ParseProgressDirection("sideways"));
	EXPECT_STREQ("Upload", P::ProgressDirectionName(P::kUpload));
	EXPECT_STREQ("UNKNOWN", P::ProgressDirectionName(P::kUnknown));
}
