#include "TextTestSupport.h"

#include <pango/pangocairo.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <thread>

namespace
{

// Pango's matching and sorting threads each hold a reference to the font map
// they work for from the moment they are asked for, before they first run,
// until their last step; on a busy machine one may not have run at all when
// the game ends. This plays such a thread: it lets the map go only after the
// exit has let go of its own reference, and stays (blocked) until the
// process ends: the leak checker must not meet a thread that is ending.
void
HoldLikeALateMatchingThread(PangoFontMap* map)
{
	g_object_ref(map);
	std::thread([map]
		{
			while (g_atomic_int_get(&G_OBJECT(map)->ref_count) > 1) { std::this_thread::yield(); }
			g_object_unref(map);
			for (;;) { pause(); } })
		.detach();
}

// Emptying Cairo's and fontconfig's caches at exit under a live map aborts in
// Cairo ("live_entries == 0"), or frees what the thread then reads.
TEST_F(TextTest, ExitEmptiesTheFontCachesOnlyOnceEveryFontMapIsGone)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
		{
			auto font = SystemFont(20.0f);
			auto bitmap = Render("Late", font.get());
			bitmap->GetBits(nullptr);
			bitmap.reset();
			HoldLikeALateMatchingThread(pango_cairo_font_map_get_default());
			ExitChild(0);
		},
		testing::ExitedWithCode(0), "");
}

} // namespace
