/*
 * Decides from a shader kernel's source text whether it keeps to its own texture coordinate.
 * Tokens cuts the source into words without comments, and the two public checks search the whole
 * list, helper functions included. Matching is by exact token and not by parsing, so a kernel in
 * an unexpected form gets false.
 */
#include "Kav_KernelSampling.h"

#include <ctype.h>
#include <string.h>

#include <string>
#include <vector>

namespace Kav
{

namespace
{

// Identifiers, numbers and single punctuation characters, without comments.
// A preprocessor line is one token "#": macros could rename anything.
std::vector<std::string>
Tokens(const char* source)
{
	std::vector<std::string> tokens;
	const char* p = source;
	while (*p)
	{
		if (p[0] == '/' && p[1] == '/')
		{
			while (*p && *p != '\n') { ++p; }
		}
		else if (p[0] == '/' && p[1] == '*')
		{
			// An unclosed comment runs to the end of the source.
			const char* end = strstr(p + 2, "*/");
			p = end ? end + 2 : p + strlen(p);
		}
		else if (isalpha((unsigned char)*p) || *p == '_')
		{
			const char* start = p;
			while (isalnum((unsigned char)*p) || *p == '_') { ++p; }
			tokens.push_back(std::string(start, p));
		}
		else if (isdigit((unsigned char)*p) || (*p == '.' && isdigit((unsigned char)p[1])))
		{
			const char* start = p;
			// Letters are taken too, so the e of 1.0e5 does not become an identifier that could
			// match a coordinate named e.
			while (isalnum((unsigned char)*p) || *p == '.') { ++p; }
			tokens.push_back(std::string(start, p));
		}
		else if (isspace((unsigned char)*p))
		{
			++p;
		}
		else
		{
			tokens.push_back(std::string(1, *p));
			++p;
		}
	}
	return tokens;
}

template <size_t N>
bool
IsOneOf(const std::string& token, const char* const (&names)[N])
{
	for (const char* name : names)
	{
		if (token == name)
		{
			return true;
		}
	}
	return false;
}

bool
IsFillSampler0(const std::string& token)
{
	return token == "u_FillSampler0" || token == "OrvaneSampler0";
}

// tokens[at] is the coordinate in texture2D ( sampler0 , coordinate ).
bool
IsSampleOfTexture0At(const std::vector<std::string>& tokens, size_t at)
{
	// The closing parenthesis must follow at once: uv * 2.0, uv.yx or a bias argument fails here.
	// The test of at comes first because the index is unsigned.
	return at >= 4 && at + 1 < tokens.size() && tokens[at - 4] == "texture2D" && tokens[at - 3] == "("
		&& IsFillSampler0(tokens[at - 2]) && tokens[at - 1] == "," && tokens[at + 1] == ")";
}

} // namespace

bool
KernelSampling::ReadsOnlyAtTexCoord(const char* fragment)
{
	if (!fragment)
	{
		return false;
	}
	std::vector<std::string> tokens = Tokens(fragment);
	// The one definition: FragmentKernel ( ... coordinate ) { ... }.
	size_t kernel = tokens.size();
	for (size_t i = 0; i < tokens.size(); ++i)
	{
		if (tokens[i] == "FragmentKernel")
		{
			// A second mention, such as a prototype or a call, leaves it unclear which one is the
			// definition.
			if (kernel != tokens.size())
			{
				return false;
			}
			kernel = i;
		}
	}
	if (kernel + 1 >= tokens.size() || tokens[kernel + 1] != "(")
	{
		return false;
	}
	size_t close = kernel + 1;
	while (close < tokens.size() && tokens[close] != ")")
	{
		++close;
	}
	if (close >= tokens.size() || close + 1 >= tokens.size() || tokens[close + 1] != "{")
	{
		return false;
	}
	// The last token of the parameter list is the coordinate's name. An empty list yields "(" here
	// and an array parameter "]", and both are turned down below.
	const std::string& coordinate = tokens[close - 1];
	if (!(isalpha((unsigned char)coordinate[0]) || coordinate[0] == '_'))
	{
		return false;
	}

	static const char* const kForbidden[] = {
		"#", "u_FillSampler1", "OrvaneSampler1", "u_TexelSize", "OrvaneTexelSize", "v_TexCoord", "v_TexCoordZ",
		"v_Position", "gl_FragCoord", "texture2DProj", "texture2DLod", "texture2DProjLod"
	};
	for (size_t i = 0; i < tokens.size(); ++i)
	{
		const std::string& token = tokens[i];
		if (IsOneOf(token, kForbidden))
		{
			return false;
		}
		// The parameter's own declaration is the one use outside a sample that is allowed.
		if (i == close - 1)
		{
			continue;
		}
		// Also catches assignments to the coordinate, after which a sample would read elsewhere.
		if (token == coordinate && !IsSampleOfTexture0At(tokens, i))
		{
			return false;
		}
		// The same rule from the sampler's side: texture2D(u_FillSampler0, vec2(0.5)) never names
		// the coordinate, so only this test finds it.
		if (IsFillSampler0(token) && !(i + 2 < tokens.size() && tokens[i + 2] == coordinate && IsSampleOfTexture0At(tokens, i + 2)))
		{
			return false;
		}
	}
	return true;
}

bool
KernelSampling::LeavesTexCoordsAlone(const char* vertex)
{
	if (!vertex)
	{
		return false;
	}
	static const char* const kForbidden[] = {
		"#", "a_TexCoord", "OrvaneTexCoord", "v_TexCoord", "v_TexCoordZ", "u_TexelSize", "OrvaneTexelSize"
	};
	// No kernel definition is looked for, so a source without tokens gives true, while null gave
	// false above.
	for (const std::string& token : Tokens(vertex))
	{
		if (IsOneOf(token, kForbidden))
		{
			return false;
		}
	}
	return true;
}

} // namespace Kav
