/*
 * Reads a JSON list of scripted entries and runs each through its kind's handler at its frame.
 * Load reads the text and Parse checks it whole, so mistakes show up before the run rather than in
 * the middle of it. The same handler serves twice: with a null context while parsing, to check the
 * fields, and with a real one from Apply, to act. The kind table returned by Kinds() drives the
 * lookup, the field check and the usage text alike.
 */
#include "Kav_LinuxFeed.h"

#include "Kav_Log.h"

#include <algorithm>
#include <math.h>
#include <string.h>

namespace Kav
{

namespace
{

// The frames a run can reach.
const double kMaxFrame = 2147483647.0;

// Looks for name as a whole word in a list split by commas and spaces. In "x, y?" the words are
// "x" and "y?", so "y" is found only when the caller also tries "y?".
bool
IsListedField(const char* fields, const std::string& name)
{
	const char* p = fields;
	while (p && *p)
	{
		size_t length = strcspn(p, ", ");
		if (length == name.size() && name.compare(0, length, p, length) == 0) { return true; }
		p += length;
		p += strspn(p, ", ");
	}
	return false;
}

// An optional field the summary marks with "?" counts as listed without it.
bool
IsKnownField(const LinuxFeed::Kind& kind, const std::string& name)
{
	return name == "frame" || name == "kind" || IsListedField(kind.fields, name) || IsListedField(kind.fields, name + "?");
}

bool
ReadEntry(const LinuxAppInfo::Value& value, int index, std::vector<LinuxFeedEntry>& entries, std::string& error)
{
	if (value.type != LinuxAppInfo::Value::kObject)
	{
		error = "is not an object";
		return false;
	}

	const LinuxAppInfo::Value* frame = value.Find("frame");
	// The upper bound keeps the cast to int below within range; the floor test turns away
	// fractions, so 2.5 fails, as does 0.
	if (!frame || frame->type != LinuxAppInfo::Value::kNumber || frame->number < 1.0 || frame->number > kMaxFrame
		|| floor(frame->number) != frame->number)
	{
		error = "needs \"frame\", a whole number from 1";
		return false;
	}
	const LinuxAppInfo::Value* kindName = value.Find("kind");
	if (!kindName || kindName->type != LinuxAppInfo::Value::kString)
	{
		error = "needs \"kind\", a string";
		return false;
	}
	const LinuxFeed::Kind* kind = LinuxFeed::FindKind(kindName->text);
	if (!kind)
	{
		error = "has an unknown kind \"" + kindName->text + "\" (see orvane --help)";
		return false;
	}
	// Runs before the handler, so a misspelt optional field is an error instead of being silently
	// ignored.
	for (const auto& member : value.members)
	{
		if (!IsKnownField(*kind, member.first))
		{
			error = std::string("(") + kind->name + ") has an unknown field \"" + member.first + "\"";
			return false;
		}
	}

	LinuxFeedEntry entry(index, (int)frame->number, kindName->text, value);
	std::string problem;
	// A null context asks for a check only, so every handler must test for null before acting on
	// the context.
	if (!kind->handler(entry, nullptr, problem))
	{
		error = "(" + kindName->text + "): " + problem;
		return false;
	}
	entries.push_back(entry);
	return true;
}

} // namespace

// The pointer leads into what Kinds() returns, so that table must outlive the call.
const LinuxFeed::Kind*
LinuxFeed::FindKind(const std::string& name)
{
	for (const Kind& kind : Kinds())
	{
		if (name == kind.name) { return &kind; }
	}
	return nullptr;
}

std::string
LinuxFeed::Usage()
{
	std::string text;
	for (const Kind& kind : Kinds())
	{
		text += std::string("    ") + kind.name + " {" + kind.fields + "}\n        " + kind.summary + "\n";
	}
	return text;
}

LinuxFeed::LinuxFeed()
{
}

bool
LinuxFeed::Load(const std::string& path, std::string& error)
{
	std::string text;
	std::string problem;
	if (!LinuxAppInfo::ReadText(path.c_str(), text, problem) || !Parse(text, problem))
	{
		error = "feed '" + path + "': " + problem;
		return false;
	}
	return true;
}

bool
LinuxFeed::Parse(const std::string& text, std::string& error)
{
	LinuxAppInfo::Value root;
	if (!LinuxAppInfo::ParseJSON(text, root, error)) { return false; }
	if (root.type != LinuxAppInfo::Value::kArray)
	{
		error = "not a JSON list of entries";
		return false;
	}

	// Entries gather in a local list, and fEntries changes only after the last one passes; a
	// failed parse leaves the earlier feed in place.
	std::vector<LinuxFeedEntry> entries;
	for (size_t i = 0; i < root.items.size(); i++)
	{
		std::string problem;
		if (!ReadEntry(root.items[i], (int)i + 1, entries, problem))
		{
			// Entries count from 1. With a bad kind "x" second in the list, Load reports: feed
			// 'path': entry 2 has an unknown kind "x" (see orvane --help).
			error = "entry " + std::to_string(i + 1) + " " + problem;
			return false;
		}
	}

	// Frame order, and file order within a frame.
	std::stable_sort(entries.begin(), entries.end(),
		[](const LinuxFeedEntry& a, const LinuxFeedEntry& b) { return a.GetFrame() < b.GetFrame(); });
	fEntries.swap(entries);
	return true;
}

bool
LinuxFeed::HasKind(const char* name) const
{
	for (const LinuxFeedEntry& entry : fEntries)
	{
		if (entry.GetKind() == name) { return true; }
	}
	return false;
}

bool
LinuxFeed::HasKindStartingWith(const char* prefix) const
{
	for (const LinuxFeedEntry& entry : fEntries)
	{
		// A kind shorter than the prefix compares unequal, and an empty prefix matches any entry.
		if (entry.GetKind().compare(0, strlen(prefix), prefix) == 0) { return true; }
	}
	return false;
}

void
LinuxFeed::Apply(int frame, LinuxFeedContext& context) const
{
	for (const LinuxFeedEntry& entry : fEntries)
	{
		// Only an exact match runs, so an entry whose frame is never passed in is skipped, not
		// caught up later.
		if (entry.GetFrame() != frame) { continue; }

		std::string error;
		const Kind* kind = FindKind(entry.GetKind());
		// A handler can still fail here on the state of the run, though its fields passed in
		// Parse. That is logged and the remaining entries go on.
		if (kind && !kind->handler(entry, &context, error))
		{
			Kav_Log("WARNING: feed entry %d (%s): %s", entry.GetIndex(), entry.GetKind().c_str(), error.c_str());
		}
	}
}

} // namespace Kav
