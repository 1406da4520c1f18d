#ifndef Kav_LinuxFeed_H
#define Kav_LinuxFeed_H

#include "Kav_LinuxFeedEntry.h"

#include <string>
#include <vector>

namespace Kav
{

class LinuxControllerInput;
class LinuxDevice;
class LinuxKeyInput;
class Runtime;

// What feed entries act on, before the frame they are timed for.
struct LinuxFeedContext
{
		Runtime& runtime;
		LinuxDevice& device;
		// Null when the host follows no controllers.
		LinuxControllerInput* controllers;
		LinuxKeyInput& keys;
		// The frame's runtime time.
		double timeSeconds;
};

// The host's one way to feed a headless run what a person or the world would
// give it: a JSON list of timed entries {"frame": K, "kind": "...", ...},
// each applied before frame K, in file order. Every kind is one registered
// handler (Kinds()): it reads and checks its fields and, given a context,
// acts. A feed that does not hold up is refused whole when it is loaded.
class LinuxFeed
{
	public:
		// Called first without a context to check the entry, then with one
		// to act. False with a message (which names no entry or kind: the
		// feed adds that).
		typedef bool (*Handler)(const LinuxFeedEntry& entry, LinuxFeedContext* context, std::string& error);

		struct Kind
		{
				const char* name;
				// The fields besides frame and kind, for --help and for refusing
				// fields the kind does not know: "id, button, pressed".
				const char* fields;
				const char* summary;
				Handler handler;
		};

	public:
		// Every kind the feed knows.
		static const std::vector<Kind>& Kinds();
		static const Kind* FindKind(const std::string& name);
		// The kinds for --help, one line each.
		static std::string Usage();

	public:
		LinuxFeed();

	public:
		// False with a message naming the file and the entry at fault.
		bool Load(const std::string& path, std::string& error);
		bool Parse(const std::string& text, std::string& error);

		bool IsEmpty() const { return fEntries.empty(); }
		bool HasKind(const char* name) const;
		bool HasKindStartingWith(const char* prefix) const;

		// Applies the entries of that frame; an entry that cannot act (a
		// controller never attached...) is a warning in the log.
		void Apply(int frame, LinuxFeedContext& context) const;

	private:
		std::vector<LinuxFeedEntry> fEntries;
};

} // namespace Kav

#endif
