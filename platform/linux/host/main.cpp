// orvane: runs a game headless or in a window (see orvane --help).

#include "Kav_LinuxHeapWarmer.h"
#include "Kav_LinuxHost.h"
#include "Kav_LinuxHostOptions.h"
#include "Kav_SmallBlockCache.h"

#include <malloc.h>
#include <stdio.h>

// glibc hands the top of the heap back to the kernel whenever 128 KB or more
// lie free there, and serves blocks from 128 KB up (the threshold drifts up
// to 32 MB) with their own mmap. A frame's drawing allocates and frees
// megabytes (the GL driver's vertex and replay memory among them), so every
// frame faulted the same pages back in. Keeping up to 64 MB free at the top,
// growing the heap 16 MB at a time and serving blocks under 32 MB from the
// heap makes a steady frame reuse the last frame's pages. Blocks of 32 MB and
// up (large textures) still get their own mapping and go back when freed.
static void
KeepHeapAcrossFrames()
{
	mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
	mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
	mallopt(M_TOP_PAD, 16 * 1024 * 1024);
}

int
main(int argc, char* argv[])
{
	KeepHeapAcrossFrames();
	// The small block cache files a freed block by what glibc says it holds.
	Kav::SmallBlockCache::SetBlockSizer(malloc_usable_size);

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

	// The heap a scene of objects made at load takes first (see
	// LinuxHeapWarmer); within the top pad kept above.
	Kav::LinuxHeapWarmer::Start(16 * 1024 * 1024);

	Kav::LinuxHost host(options);
	return host.Run();
}
