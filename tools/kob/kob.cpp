// kob: creates, updates, extracts and lists resource archives.

#include "Kav_Archive.h"
#include "Kav_File.h"

#include <cstdio>
#include <cstring>

namespace
{

// Picks an operation from the first command-line word and hands the remaining words to one
// handler, which checks their number before touching an archive. The archive work itself is done
// by Kav::Archive; the handlers turn its results into exit statuses. Bad arguments go through
// Usage, so they end with status 2, while a failed operation ends with 1.
const char kUsage[] =
	"usage: kob create ARCHIVE FILE...   create ARCHIVE from the files; when ARCHIVE\n"
	"                                    exists, each file replaces the entry of its\n"
	"                                    base name and the other entries remain\n"
	"       kob update ARCHIVE FILE...   the same as create\n"
	"       kob extract ARCHIVE [DIR]    write every entry into DIR (default: .)\n"
	"       kob list ARCHIVE             print each entry's size and name\n"
	"       kob --help                   show this text\n"
	"\n"
	"Entries are named after the files' base names; the runtime finds module\n"
	"a.b as the entry a.b.lu. Exit status: 0 done, 1 failed, 2 bad usage.\n";

// A null problem means the user asked for help: the text goes to stdout and the status is 0.
// Otherwise both message and text go to stderr, keeping stdout clear for real output.
int
Usage(const char* problem)
{
	if (problem)
	{
		fprintf(stderr, "kob: %s\n", problem);
	}
	fputs(kUsage, problem ? stderr : stdout);
	return problem ? 2 : 0;
}

int
Create(int argc, const char* const argv[])
{
	if (argc < 2)
	{
		return Usage("create needs an archive and at least one file");
	}
	// argv starts after the operation word: "kob create a.kob x y" arrives with argc 3, so argv[0]
	// is a.kob and 2 files follow.
	return Kav::Archive::Serialize(argv[0], argc - 1, argv + 1) ? 0 : 1;
}

int
Extract(int argc, const char* const argv[])
{
	if (argc < 1 || argc > 2)
	{
		return Usage("extract needs an archive and at most one directory");
	}
	const char* directory = argc > 1 ? argv[1] : ".";
	if (!Kav_MakeDirectory(directory))
	{
		fprintf(stderr, "kob: cannot create directory '%s'\n", directory);
		return 1;
	}
	int failures = 0;
	Kav::Archive::Deserialize(directory, argv[0], &failures);
	return failures > 0 ? 1 : 0;
}

int
List(int argc, const char* const argv[])
{
	if (argc != 1)
	{
		return Usage("list needs one archive");
	}
	return Kav::Archive::List(argv[0]) ? 0 : 1;
}

} // namespace

int
main(int argc, char* argv[])
{
	if (argc < 2)
	{
		return Usage("no operation given");
	}
	const char* operation = argv[1];
	const char* const* rest = argv + 2;
	// Cannot go negative, since argc is at least 2 here.
	int count = argc - 2;
	if (0 == strcmp(operation, "--help") || 0 == strcmp(operation, "-h") || 0 == strcmp(operation, "help"))
	{
		return Usage(nullptr);
	}
	if (0 == strcmp(operation, "create") || 0 == strcmp(operation, "update"))
	{
		return Create(count, rest);
	}
	if (0 == strcmp(operation, "extract"))
	{
		return Extract(count, rest);
	}
	if (0 == strcmp(operation, "list"))
	{
		return List(count, rest);
	}
	fprintf(stderr, "kob: unknown operation '%s'\n", operation);
	fputs(kUsage, stderr);
	return 2;
}
