/*
 * Turns JSON text into a tree of Values and answers typed lookups on the tree's top object.
 * JsonReader is a recursive-descent parser with one cursor: its Read methods start at fPos, move
 * it past what they take, and on a failure set fProblem and return false, so the failure unwinds
 * to ReadDocument, which adds the offset. Load reads a file and hands its text to Parse, which
 * replaces fRoot only after a full success; ParseJSON runs the same reader on a caller's own
 * Value.
 */
#include "Kav_LinuxAppInfo.h"

#include "Kav_RegularFile.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace Kav
{

namespace
{

// Deep enough for any property list; hostile nesting must not exhaust the stack.
const int kMaxDepth = 64;

// Reads one document and is then done with: neither fPos nor fProblem is reset for a second one.
// The text is held by reference and must outlive the reader.
class JsonReader
{
	public:
		JsonReader(const std::string& text) :
			fText(text), fPos(0) {}

		bool ReadDocument(LinuxAppInfo::Value& root, std::string& error, bool mustBeObject = true)
		{
			if (!ReadValue(root, 0)) { return Fail(error); }
			SkipSpace();
			// Only white space may follow the value: "{} x" stops here with fPos at 3, the offset
			// the message then gives.
			if (fPos != fText.size())
			{
				fProblem = "unexpected text after the value";
				return Fail(error);
			}
			if (mustBeObject && root.type != LinuxAppInfo::Value::kObject)
			{
				// The whole document is at fault, not the place where reading stopped, so the
				// message points to its start.
				fPos = 0;
				fProblem = "not a JSON object";
				return Fail(error);
			}
			return true;
		}

	private:
		bool Fail(std::string& error)
		{
			error = fProblem + " at offset " + std::to_string(fPos);
			return false;
		}

		bool Problem(const char* what)
		{
			fProblem = what;
			return false;
		}

		void SkipSpace()
		{
			while (fPos < fText.size())
			{
				char c = fText[fPos];
				if (c != ' ' && c != '\t' && c != '\r' && c != '\n') { return; }
				fPos++;
			}
		}

		bool Consume(const char* word)
		{
			size_t n = strlen(word);
			// compare() cuts the range at the end of the text, so a word broken off there does not
			// match. What follows a match is not looked at: "truex" takes "true", and the caller
			// then refuses the "x".
			if (fText.compare(fPos, n, word) != 0) { return false; }
			fPos += n;
			return true;
		}

		bool ReadValue(LinuxAppInfo::Value& value, int depth)
		{
			// The document's value has depth 0 and each object or array adds 1, so 65 nested
			// arrays still pass and the value inside a 65th does not.
			if (depth > kMaxDepth) { return Problem("nesting too deep"); }
			SkipSpace();
			if (fPos >= fText.size()) { return Problem("unexpected end"); }

			char c = fText[fPos];
			if (c == '{') { return ReadObject(value, depth); }
			if (c == '[') { return ReadArray(value, depth); }
			if (c == '"')
			{
				value.type = LinuxAppInfo::Value::kString;
				return ReadString(value.text);
			}
			if (Consume("true"))
			{
				value.type = LinuxAppInfo::Value::kBoolean;
				value.boolean = true;
				return true;
			}
			if (Consume("false"))
			{
				value.type = LinuxAppInfo::Value::kBoolean;
				// A new Value already holds false, so the type is all there is to set; for "null"
				// even the type is already right.
				return true;
			}
			if (Consume("null")) { return true; }
			return ReadNumber(value);
		}

		bool ReadObject(LinuxAppInfo::Value& value, int depth)
		{
			value.type = LinuxAppInfo::Value::kObject;
			fPos++;
			SkipSpace();
			if (fPos < fText.size() && fText[fPos] == '}')
			{
				fPos++;
				return true;
			}
			for (;;)
			{
				SkipSpace();
				std::string key;
				if (fPos >= fText.size() || fText[fPos] != '"') { return Problem("expected a key"); }
				if (!ReadString(key)) { return false; }
				SkipSpace();
				if (fPos >= fText.size() || fText[fPos] != ':') { return Problem("expected ':'"); }
				fPos++;
				// The member is added first and its value read in place, which saves copying whole
				// subtrees. The reference stays good because the nested call grows only the new
				// value's own vectors. A repeated key is added again, not merged.
				value.members.emplace_back(key, LinuxAppInfo::Value());
				if (!ReadValue(value.members.back().second, depth + 1)) { return false; }
				SkipSpace();
				if (fPos < fText.size() && fText[fPos] == ',')
				{
					// Going round again demands another key, so a trailing comma as in {"a":1,}
					// fails with "expected a key".
					fPos++;
					continue;
				}
				if (fPos < fText.size() && fText[fPos] == '}')
				{
					fPos++;
					return true;
				}
				return Problem("expected ',' or '}'");
			}
		}

		bool ReadArray(LinuxAppInfo::Value& value, int depth)
		{
			value.type = LinuxAppInfo::Value::kArray;
			fPos++;
			SkipSpace();
			if (fPos < fText.size() && fText[fPos] == ']')
			{
				fPos++;
				return true;
			}
			for (;;)
			{
				value.items.emplace_back();
				if (!ReadValue(value.items.back(), depth + 1)) { return false; }
				SkipSpace();
				if (fPos < fText.size() && fText[fPos] == ',')
				{
					fPos++;
					continue;
				}
				if (fPos < fText.size() && fText[fPos] == ']')
				{
					fPos++;
					return true;
				}
				return Problem("expected ',' or ']'");
			}
		}

		bool ReadNumber(LinuxAppInfo::Value& value)
		{
			const char* start = fText.c_str() + fPos;
			// Turns away forms that strtod would take but JSON does not begin a number with, such
			// as "+1" and ".5".
			if (*start != '-' && (*start < '0' || *start > '9')) { return Problem("unexpected character"); }
			char* end = nullptr;
			// strtod sets errno on a range error but does not clear it, so an old ERANGE would
			// make a good number fail. With 1e999 it is set, and the number is refused.
			errno = 0;
			value.number = strtod(start, &end);
			if (end == start || errno == ERANGE) { return Problem("invalid number"); }
			value.type = LinuxAppInfo::Value::kNumber;
			fPos += end - start;
			return true;
		}

		bool ReadHex4(unsigned& code)
		{
			if (fPos + 4 > fText.size()) { return Problem("unexpected end"); }
			code = 0;
			for (int i = 0; i < 4; i++)
			{
				char c = fText[fPos++];
				// Each digit moves the earlier ones up by four bits: "00e9" gives 0, 0, 0xE, then
				// 0xE9.
				code <<= 4;
				if (c >= '0' && c <= '9') { code |= c - '0'; }
				else if (c >= 'a' && c <= 'f') { code |= c - 'a' + 10; }
				else if (c >= 'A' && c <= 'F') { code |= c - 'A' + 10; }
				else { return Problem("invalid \\u escape"); }
			}
			return true;
		}

		// The branches write the lead byte and the middle bytes; the last byte is the same for all
		// longer forms and is added at the end. U+20AC gives 0xE2, 0x82, and there 0xAC.
		static void AppendUTF8(std::string& out, unsigned code)
		{
			if (code < 0x80)
			{
				out += (char)code;
				return;
			}
			if (code < 0x800)
			{
				out += (char)(0xC0 | (code >> 6));
			}
			else if (code < 0x10000)
			{
				out += (char)(0xE0 | (code >> 12));
				out += (char)(0x80 | ((code >> 6) & 0x3F));
			}
			else
			{
				out += (char)(0xF0 | (code >> 18));
				out += (char)(0x80 | ((code >> 12) & 0x3F));
				out += (char)(0x80 | ((code >> 6) & 0x3F));
			}
			out += (char)(0x80 | (code & 0x3F));
		}

		bool ReadEscape(std::string& out)
		{
			if (fPos >= fText.size()) { return Problem("unexpected end"); }
			char c = fText[fPos++];
			switch (c)
			{
				case '"':
				case '\\':
				case '/': out += c; return true;
				case 'b': out += '\b'; return true;
				case 'f': out += '\f'; return true;
				case 'n': out += '\n'; return true;
				case 'r': out += '\r'; return true;
				case 't': out += '\t'; return true;
				case 'u': break;
				default: return Problem("invalid escape");
			}

			unsigned code = 0;
			if (!ReadHex4(code)) { return false; }
			if (code >= 0xD800 && code < 0xDC00)
			{
				unsigned low = 0;
				// A high half means nothing alone, so a second escape with a low half must follow
				// at once. For D83D and DE00 the sum below is 0x10000 + 0xF400 + 0x200 = 0x1F600.
				if (!Consume("\\u") || !ReadHex4(low) || low < 0xDC00 || low > 0xDFFF) { return Problem("invalid surrogate pair"); }
				code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
			}
			else if (code >= 0xDC00 && code <= 0xDFFF)
			{
				return Problem("invalid surrogate pair");
			}
			AppendUTF8(out, code);
			return true;
		}

		// Expects fPos on the opening quote and appends to out, so out must come in empty. Bytes
		// from 0x80 up are copied unchecked; whoever needs valid UTF-8 has to test the result.
		bool ReadString(std::string& out)
		{
			fPos++;
			while (fPos < fText.size())
			{
				char c = fText[fPos++];
				if (c == '"') { return true; }
				// Without the cast, bytes from 0x80 up would be negative where char is signed, and
				// all non-ASCII text would be refused.
				if ((unsigned char)c < 0x20) { return Problem("control character in string"); }
				if (c != '\\')
				{
					out += c;
					continue;
				}
				if (!ReadEscape(out)) { return false; }
			}
			return Problem("unterminated string");
		}

	private:
		const std::string& fText;
		size_t fPos;
		std::string fProblem;
};

} // namespace

const LinuxAppInfo::Value*
LinuxAppInfo::Value::Find(const char* key) const
{
	if (type != kObject || !key) { return nullptr; }
	for (const auto& member : members)
	{
		// Members keep the order of the text, so the first of two equal keys is the one found.
		if (member.first == key) { return &member.second; }
	}
	return nullptr;
}

LinuxAppInfo::LinuxAppInfo()
{
	fRoot.type = Value::kObject;
}

namespace
{

// Reads the whole stream and closes it.
bool
ReadStream(FILE* file, std::string& text, std::string& error)
{
	char buffer[4096];
	size_t count = 0;
	while ((count = fread(buffer, 1, sizeof(buffer), file)) > 0) { text.append(buffer, count); }
	// Has to be asked before fclose, after which the stream may not be used.
	bool failed = ferror(file) != 0;
	fclose(file);
	if (failed)
	{
		error = "could not be read";
		return false;
	}
	return true;
}

} // namespace

// The feed named on the command line is read as given: it may be a pipe.
bool
LinuxAppInfo::ReadText(const char* path, std::string& text, std::string& error)
{
	FILE* file = fopen(path, "rb");
	if (!file)
	{
		error = "no such file";
		return false;
	}
	return ReadStream(file, text, error);
}

bool
LinuxAppInfo::Load(const char* path, std::string& error)
{
	FILE* file = RegularFile::OpenStream(path);
	if (!file)
	{
		// errno still tells why the open failed, so no other call may come between. A missing
		// file, or a path that leads through something that is no directory, counts as success and
		// leaves fRoot as it was.
		if (errno == ENOENT || errno == ENOTDIR) { return true; }
		error = errno == EISDIR || errno == EINVAL ? "not a regular file" : "no such file";
		return false;
	}

	std::string text;
	return ReadStream(file, text, error) && Parse(text, error);
}

// Fills result as it reads, so after a failure it may hold part of the document.
bool
LinuxAppInfo::ParseJSON(const std::string& text, Value& result, std::string& error)
{
	JsonReader reader(text);
	return reader.ReadDocument(result, error, false);
}

bool
LinuxAppInfo::Parse(const std::string& text, std::string& error)
{
	// Built aside: a failure drops the partial tree and the earlier fRoot stays in force.
	Value root;
	JsonReader reader(text);
	if (!reader.ReadDocument(root, error)) { return false; }

	fRoot = std::move(root);
	return true;
}

const char*
LinuxAppInfo::GetString(const char* key) const
{
	const Value* value = Find(key);
	// The pointer is into fRoot and is good only until a later Load or Parse replaces the tree.
	return value && value->type == Value::kString ? value->text.c_str() : nullptr;
}

bool
LinuxAppInfo::GetBool(const char* key, bool defaultValue) const
{
	const Value* value = Find(key);
	if (!value) { return defaultValue; }
	if (value->type == Value::kBoolean) { return value->boolean; }
	// A number serves as a flag, so 1 is true and 0 false; a string such as "true" falls through
	// to the default.
	if (value->type == Value::kNumber) { return value->number != 0.0; }
	return defaultValue;
}

std::vector<std::string>
LinuxAppInfo::GetStringArray(const char* key) const
{
	std::vector<std::string> result;
	const Value* value = Find(key);
	if (!value || value->type != Value::kArray) { return result; }
	for (const Value& item : value->items)
	{
		// Items of other types are passed over: ["audio", 1, "voip"] gives two strings.
		if (item.type == Value::kString) { result.push_back(item.text); }
	}
	return result;
}

} // namespace Kav
