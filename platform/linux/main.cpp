// orvane: runs a game headless or in a window (see orvane --help).

#include "Kav_LinuxHost.h"
#include "Kav_LinuxHostOptions.h"

#include <stdio.h>

int
main(int argc, char* argv[])
{
	Kav::LinuxHostOptions options;
	std::string error;
	if (!options.Parse(argc, argv, error))
	{
		fprintf(stderr, "orvane: %s\n\n%s", error.c_str(), Kav::LinuxHostOptions::Usage());
		return Kav::LinuxHost::kExitCannotLoad;
	}
	if (options.fHelp)
	{
		fputs(Kav::LinuxHostOptions::Usage(), stdout);
		return Kav::LinuxHost::kExitNormal;
	}

	Kav::LinuxHost host(options);
	return host.Run();
}
