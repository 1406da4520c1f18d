#include "Kav_LinuxFontMaps.h"

#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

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

GQuark
CountedQuark()
{
	static const GQuark sQuark = g_quark_from_static_string("orvane-counted-font-map");
	return sQuark;
}

// GObject drops a map's data after the map's own teardown: its fonts are gone.
void
OnFinalized(gpointer)
{
	LiveMaps& maps = GetLiveMaps();
	std::lock_guard<std::mutex> lock(maps.mutex);
	maps.count--;
	maps.finalized.notify_all();
}

} // namespace

PangoFontMap*
LinuxFontMaps::ForThisThread()
{
	PangoFontMap* map = pango_cairo_font_map_get_default();
	if (g_object_get_qdata(G_OBJECT(map), CountedQuark())) { return map; }

	{
		LiveMaps& maps = GetLiveMaps();
		std::lock_guard<std::mutex> lock(maps.mutex);
		maps.count++;
	}
	g_object_set_qdata_full(G_OBJECT(map), CountedQuark(), map, OnFinalized);
	// Pango does not wait for its set-up thread when a map goes, only when
	// one first needs the faces.
	if (PANGO_IS_FC_FONT_MAP(map)) { pango_fc_font_map_get_config(PANGO_FC_FONT_MAP(map)); }
	return map;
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
