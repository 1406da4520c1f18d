/*
 * Checks the Lua tables that input events push, by turning each table into one line of sorted text
 * and comparing it with the expected line. A field that is missing, or there when it should not
 * be, therefore fails a test just as a wrong value does.
 */
#include "TestPlatform.h"

#include "Kav_DragEvent.h"
#include "Kav_MouseEvent.h"
#include "Kav_RelativeTouchEvent.h"
#include "Kav_Runtime.h"
#include "Kav_TapEvent.h"
#include "Kav_TouchEvent.h"

#include "lua.h"
#include "lauxlib.h"
#include "lualib.h"

#include <gtest/gtest.h>

#include <string>

using namespace Kav;

namespace
{

class EventPushTest : public testing::Test
{
	protected:
		EventPushTest() :
			fRuntime(fPlatform), L(fRuntime.GetL()) { luaL_openlibs(L); }

		// The pushed table's fields but time (the runtime's clock), sorted, as
		// "key=value" text.
		std::string Fields(const MEvent& event)
		{
			event.Push(L);
			lua_setglobal(L, "e");
			// Sorting makes the text independent of the table's own order, and a userdata is
			// written as "id" because its printed address would vary.
			const char* chunk =
				"local keys = {} for k in pairs(e) do if k ~= 'time' then keys[#keys + 1] = k end end table.sort(keys) "
				"for i, k in ipairs(keys) do local v = e[k] "
				"keys[i] = k .. '=' .. (type(v) == 'userdata' and 'id' or tostring(v)) end "
				"return table.concat(keys, ' ')";
			// EXPECT, since ASSERT cannot be used in a function that returns a value.
			EXPECT_EQ(0, luaL_dostring(L, chunk));
			std::string result = lua_tostring(L, -1);
			lua_pop(L, 1);
			return result;
		}

	protected:
		// Declared in the order they are built: the runtime takes the platform, and L comes from
		// the runtime.
		TestPlatform fPlatform;
		Runtime fRuntime;
		lua_State* L;
};

} // namespace

TEST_F(EventPushTest, TouchFieldsAppearOnlyWhenTheyHaveValues)
{
	static int sFinger;
	// Deltas lose their fraction toward zero: 12.7 - 10 gives 2 and -3.5 - 1 gives -4, while x and
	// y keep theirs.
	TouchEvent withAll(TouchEvent::kMoved, 12.7f, -3.5f, 10.0f, 1.0f, 0.0f);
	withAll.SetId(&sFinger);
	EXPECT_EQ("id=id name=touch phase=moved pressure=0 x=12.699999809265 xDelta=2 xStart=10 "
			  "y=-3.5 yDelta=-4 yStart=1",
		Fields(withAll));

	TouchEvent bare(7, 1.0f, 2.0f, 1.0f, 2.0f);
	EXPECT_EQ("name=touch x=1 xDelta=0 xStart=1 y=2 yDelta=0 yStart=2", Fields(bare))
		<< "no phase for an unknown code, no pressure below 0, no id";
}

TEST_F(EventPushTest, OtherHitEvents)
{
	// The two relative touches both carry 2 taps, but only the ended one shows tapCount.
	const struct
	{
			const MEvent* event;
			const char* fields;
	} cases[] = {
		{ new RelativeTouchEvent(TouchEvent::kEnded, 2, 3.0f, -4.0f),
			"name=relativeTouch phase=ended tapCount=2 x=3 xDelta=3 xStart=0 y=-4 yDelta=-4 yStart=0" },
		{ new RelativeTouchEvent(TouchEvent::kMoved, 2, 3.0f, 4.0f),
			"name=relativeTouch phase=moved x=3 xDelta=3 xStart=0 y=4 yDelta=4 yStart=0" },
		{ new TapEvent(3, 5.0f, 6.0f), "name=tap numTaps=3 x=5 y=6" },
		{ new DragEvent(10.0f, 10.0f, 7.3f, 12.9f), "name=drag x=7.3000001907349 xDelta=-2 y=12.89999961853 yDelta=2" },
		{ new MouseEvent(MouseEvent::kScroll, 1.0f, 2.0f, MouseEvent::Buttons{ true, false, true }, 0.5f, -1.0f,
			  MouseEvent::Modifiers{ false, true, false, true }, 2),
			"clickCount=2 isAltDown=true isCommandDown=true isCtrlDown=false isMiddleButtonDown=true "
			"isPrimaryButtonDown=true isSecondaryButtonDown=false isShiftDown=false name=mouse scrollX=0.5 "
			"scrollY=-1 type=scroll x=1 y=2" },
	};
	for (const auto& entry : cases)
	{
		// EXPECT lets the loop go on after a mismatch, so the event is still deleted and the other
		// cases run.
		EXPECT_EQ(entry.fields, Fields(*entry.event));
		delete entry.event;
	}
}
