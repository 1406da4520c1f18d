#include "Kav_LinuxFontMaps.h"
#include "Kav_LinuxFont.h"

#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace Kav
{

namespace
{

// The maps counted and not finalized yet. A map is counted once, by the
// thread that uses it; the count falls on whichever thread finalizes it.
struct LiveMaps
{
		std::mutex mutex;
		std::condition_variable finalized;
		int count = 0;
};

// Never destroyed: maps are finalized, and waited for, in exit handlers.
LiveMaps&
GetLiveMaps()
{
	static LiveMaps* sMaps = new LiveMaps;
	return *sMaps;
}

// How many times font files were added; a map knows of those up to its own.
std::atomic<int> sFontFilesAdded(0);

struct MapState
{
		int fontFilesAdded;
};

GQuark
StateQuark()
{
	static const GQuark sQuark = g_quark_from_static_string("orvane-font-map-state");
	return sQuark;
}

// GObject drops a map's data after the map's own teardown: its fonts are gone.
void
OnFinalized(gpointer state)
{
	delete static_cast<MapState*>(state);
	LiveMaps& maps = GetLiveMaps();
	std::lock_guard<std::mutex> lock(maps.mutex);
	maps.count--;
	maps.finalized.notify_all();
}

void
Count(PangoFontMap* map)
{
	{
		LiveMaps& maps = GetLiveMaps();
		std::lock_guard<std::mutex> lock(maps.mutex);
		maps.count++;
	}
	// A new map reads the faces when it first needs them, added files too.
	g_object_set_qdata_full(G_OBJECT(map), StateQuark(), new MapState{ sFontFilesAdded.load() }, OnFinalized);
	// Pango does not wait for its set-up thread when a map goes, only when
	// one first needs the faces.
	if (PANGO_IS_FC_FONT_MAP(map)) { pango_fc_font_map_get_config(PANGO_FC_FONT_MAP(map)); }
}

} // namespace

PangoFontMap*
LinuxFontMaps::ForThisThread()
{
	// A map made while fontconfig is still being read ahead would read it again.
	LinuxFont::WaitForLoadAhead();
	PangoFontMap* map = pango_cairo_font_map_get_default();
	MapState* state = static_cast<MapState*>(g_object_get_qdata(G_OBJECT(map), StateQuark()));
	if (!state)
	{
		Count(map);
		return map;
	}
	int added = sFontFilesAdded.load();
	if (state->fontFilesAdded != added && PANGO_IS_FC_FONT_MAP(map))
	{
		pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(map));
	}
	state->fontFilesAdded = added;
	return map;
}

void
LinuxFontMaps::FontFilesAdded()
{
	sFontFilesAdded++;
}

bool
LinuxFontMaps::ReleaseAll(std::chrono::milliseconds timeout)
{
	pango_cairo_font_map_set_default(nullptr);
	LiveMaps& maps = GetLiveMaps();
	std::unique_lock<std::mutex> lock(maps.mutex);
	return maps.finalized.wait_for(lock, timeout, [&maps]
		{ return maps.count == 0; });
}

} // namespace Kav
