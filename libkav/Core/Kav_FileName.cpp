/*
 * Judges and rewrites slash-separated names as text alone, without asking the file system.
 * ForEachComponent does the splitting, and the checks for parent steps and the folding pass it
 * lambdas that keep their own state between components. The two functions that take a length do so
 * because they have to see past a NUL, where the others stop.
 */
#include "Kav_FileName.h"

#include <string.h>
#include <vector>

namespace Kav
{

namespace
{

// Calls visit(component, length) for every component between slashes,
// empty ones included.
template <typename Visit>
void
ForEachComponent(const char* name, Visit visit)
{
	// "a//b" gives "a", "" and "b"; an empty name gives one empty component.
	const char* start = name;
	for (const char* p = name;; ++p)
	{
		if (*p == '/' || *p == '\0')
		{
			visit(start, (size_t)(p - start));
			if (*p == '\0') { return; }
			start = p + 1;
		}
	}
}

bool
IsParentStep(const char* component, size_t length)
{
	return length == 2 && component[0] == '.' && component[1] == '.';
}

// Empty components come from leading, trailing and doubled slashes, so "/a" is treated like "a".
bool
IsSkipped(const char* component, size_t length)
{
	return length == 0 || (length == 1 && component[0] == '.');
}

} // namespace

bool
FileName::HoldsNul(const char* name, size_t length)
{
	return name && memchr(name, '\0', length) != nullptr;
}

std::string
FileName::Printable(const char* name, size_t length)
{
	std::string result;
	for (size_t i = 0; name && i < length; ++i)
	{
		if (name[i] == '\0') { result += "\\0"; }
		else { result += name[i]; }
	}
	return result;
}

bool
FileName::LeavesBase(const char* name)
{
	if (!name) { return false; }
	int depth = 0;
	bool leaves = false;
	ForEachComponent(name, [&](const char* component, size_t length)
		{
		// Once the depth falls below zero the answer stays true, whatever follows: "a/../../x"
		// goes 1, 0, -1, and the later "x" cannot bring it back inside.
		if (IsParentStep(component, length)) { leaves = leaves || --depth < 0; }
		else if (!IsSkipped(component, length)) { ++depth; } });
	return leaves;
}

bool
FileName::HasParentStep(const char* name)
{
	if (!name) { return false; }
	bool found = false;
	ForEachComponent(name, [&](const char* component, size_t length)
		{ found = found || IsParentStep(component, length); });
	return found;
}

std::string
FileName::Collapsed(const char* name)
{
	if (!name) { return std::string(); }
	std::vector<std::string> kept;
	ForEachComponent(name, [&](const char* component, size_t length)
		{
		if (IsParentStep(component, length))
		{
			// With nothing left to remove the step is dropped, so "../x" would become "x";
			// LeavesBase has to rule such names out beforehand.
			if (!kept.empty()) { kept.pop_back(); }
		}
		else if (!IsSkipped(component, length))
		{
			kept.emplace_back(component, length);
		} });

	std::string result;
	for (const std::string& component : kept)
	{
		// Slashes go only between components: a leading one is lost, and "a/.." gives an empty
		// string.
		if (!result.empty()) { result += '/'; }
		result += component;
	}
	return result;
}

} // namespace Kav
