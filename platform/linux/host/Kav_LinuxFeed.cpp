/*
 * Loads a scripted list of events from JSON and plays each one at its frame. Parse checks every
 * entry through ReadEntry, sorts them by frame and puts them in place only if all are good; Apply
 * then runs the entries of the frame it is given. The table behind Kinds() drives both steps: a
 * kind's handler is first called with no context, to check the fields, and later with one, to act.
 * The same table supplies the field names that are accepted and the help text.
 */
#include "Kav_LinuxFeed.h"

#include "Kav_Log.h"

#include <algorithm>
#include <math.h>
#include <string.h>

#include <unordered_set>

namespace Kav
{

namespace
{

// The frames a run can reach.
const double kMaxFrame = 2147483647.0;

bool
IsListedField(const char* fields, const std::string& name)
{
	const char* p = fields;
	while (p && *p)
	{
		// Whole names are compared between separators, so "x" does not match inside "max". In "x,
		// y?" the second name is "y?", which is why IsKnownField asks a second time with the mark
		// added.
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

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool
IsValidUTF8(const std::string& text)
{
	const unsigned char* p = (const unsigned char*)text.data();
	const unsigned char* end = p + text.size();
	while (p < end)
	{
		unsigned char c = *p++;
		if (c < 0x80) { continue; }
		int more;
		// Bounds for the second byte alone, where the bad forms show: E0 80 80 is overlong and
		// falls below 0xA0, ED A0 80 is a surrogate and lies above 0x9F.
		unsigned char low = 0x80, high = 0xBF;
		if (c >= 0xC2 && c <= 0xDF) { more = 1; }
		else if (c >= 0xE0 && c <= 0xEF)
		{
			more = 2;
			if (c == 0xE0) { low = 0xA0; }
			if (c == 0xED) { high = 0x9F; }
		}
		else if (c >= 0xF0 && c <= 0xF4)
		{
			more = 3;
			if (c == 0xF0) { low = 0x90; }
			if (c == 0xF4) { high = 0x8F; }
		}
		else { return false; }
		// The missing bytes must be ruled out before any of them is read.
		if (end - p < more) { return false; }
		if (*p < low || *p > high) { return false; }
		// Starts at 1, as the byte at 0 has passed the narrower bounds above.
		for (int i = 1; i < more; i++)
		{
			if ((p[i] & 0xC0) != 0x80) { return false; }
		}
		p += more;
	}
	return true;
}

// The first string inside value (at any depth) that is not UTF-8, or null.
const LinuxAppInfo::Value*
FindInvalidText(const LinuxAppInfo::Value& value)
{
	// The recursion ends because the JSON reader limits how deep a value can be nested.
	if (value.type == LinuxAppInfo::Value::kString) { return IsValidUTF8(value.text) ? nullptr : &value; }
	for (const LinuxAppInfo::Value& item : value.items)
	{
		if (const LinuxAppInfo::Value* found = FindInvalidText(item)) { return found; }
	}
	for (const auto& member : value.members)
	{
		if (const LinuxAppInfo::Value* found = FindInvalidText(member.second)) { return found; }
	}
	return nullptr;
}

// A field given twice would leave it to the reader which one counts.
const std::string*
FindRepeatedField(const LinuxAppInfo::Value& value)
{
	std::unordered_set<std::string> seen;
	for (const auto& member : value.members)
	{
		if (!seen.insert(member.first).second) { return &member.first; }
	}
	return nullptr;
}

// Appends one checked entry, or returns false with the rest of a sentence that Parse begins with
// "entry N". The order matters: repeated fields go first because Find sees just the first of them,
// and the kind must be known before its fields can be judged.
bool
ReadEntry(const LinuxAppInfo::Value& value, int index, std::vector<LinuxFeedEntry>& entries, std::string& error)
{
	if (value.type != LinuxAppInfo::Value::kObject)
	{
		error = "is not an object";
		return false;
	}
	if (const std::string* repeated = FindRepeatedField(value))
	{
		error = "has the field \"" + *repeated + "\" twice";
		return false;
	}

	const LinuxAppInfo::Value* frame = value.Find("frame");
	// The upper bound lets the number be cast to int further down without overflow, and floor
	// refuses fractions such as 2.5.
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
	for (const auto& member : value.members)
	{
		if (!IsKnownField(*kind, member.first))
		{
			error = std::string("(") + kind->name + ") has an unknown field \"" + member.first + "\"";
			return false;
		}
	}

	// Texts reach the game as they are: they must be UTF-8, as a JSON file is.
	for (const auto& member : value.members)
	{
		if (FindInvalidText(member.second))
		{
			error = std::string("(") + kind->name + "): \"" + member.first + "\" is not valid UTF-8";
			return false;
		}
	}

	LinuxFeedEntry entry(index, (int)frame->number, kindName->text, value);
	std::string problem;
	// A trial run: the null context tells the handler to check the fields and do nothing else.
	// Every handler must therefore test the context before using it, and mistakes come out at
	// loading instead of in the middle of a run.
	if (!kind->handler(entry, nullptr, problem))
	{
		error = "(" + kindName->text + "): " + problem;
		return false;
	}
	entries.push_back(entry);
	return true;
}

} // namespace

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
		// Prints the very list that IsKnownField searches, so the help shows the fields that are
		// accepted, with "?" on the optional ones.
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
	// Parse runs only if the text could be read, so problem holds the reason of whichever step
	// failed.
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

	std::vector<LinuxFeedEntry> entries;
	for (size_t i = 0; i < root.items.size(); i++)
	{
		std::string problem;
		// Entries are counted from 1 in file order. The number stays with the entry through the
		// sort, so later warnings still point to its place in the file.
		if (!ReadEntry(root.items[i], (int)i + 1, entries, problem))
		{
			error = "entry " + std::to_string(i + 1) + " " + problem;
			return false;
		}
	}

	// Frame order, and file order within a frame.
	std::stable_sort(entries.begin(), entries.end(),
		[](const LinuxFeedEntry& a, const LinuxFeedEntry& b)
		{ return a.GetFrame() < b.GetFrame(); });
	// Reached only when all entries passed; after any failure the feed keeps what it held before.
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
		// compare() cuts a kind shorter than the prefix, which then does not match; an empty
		// prefix matches every entry.
		if (entry.GetKind().compare(0, strlen(prefix), prefix) == 0) { return true; }
	}
	return false;
}

void
LinuxFeed::Apply(int frame, LinuxFeedContext& context) const
{
	for (const LinuxFeedEntry& entry : fEntries)
	{
		// Equality, not "up to": entries of a frame that is skipped never run, and asking for the
		// same frame twice runs them twice.
		if (entry.GetFrame() != frame) { continue; }

		std::string error;
		const Kind* kind = FindKind(entry.GetKind());
		// The fields passed at loading, but acting on them can still fail. That is logged, and the
		// frame's other entries go on.
		if (kind && !kind->handler(entry, &context, error))
		{
			Kav_Log("WARNING: feed entry %d (%s): %s", entry.GetIndex(), entry.GetKind().c_str(), error.c_str());
		}
	}
}

} // namespace Kav
