#include "Kav_LinuxPickerListScroll.h"
#include "Kav_TouchEvent.h"

#include <gtest/gtest.h>

using Kav::LinuxPickerListScroll;
using Kav::TouchEvent;

// The rows a window of 10 shows of a longer list, moved by the wheel.
TEST(LinuxPickerListScroll, TheWheelMovesThreeRowsANotchWithinTheList)
{
	struct Case
	{
			int count;
			int notches;
			int first;
	};
	const Case cases[] = {
		{ 25, -1, 3 },
		{ 25, -2, 6 },
		{ 25, -5, 15 },
		{ 25, -100, 15 },
		{ 25, 1, 0 },
		{ 11, -1, 1 },
		{ 10, -1, 0 },
		{ 3, -1, 0 },
		{ 0, -1, 0 },
	};
	for (const Case& c : cases)
	{
		LinuxPickerListScroll scroll(c.count, 10);
		scroll.Wheel(c.notches);
		EXPECT_EQ(c.first, scroll.GetFirst()) << c.count << " rows, " << c.notches << " notches";
	}
	LinuxPickerListScroll scroll(25, 10);
	EXPECT_TRUE(scroll.Wheel(-2));
	EXPECT_TRUE(scroll.Wheel(1));
	EXPECT_EQ(3, scroll.GetFirst());
	EXPECT_TRUE(scroll.Wheel(2));
	EXPECT_EQ(0, scroll.GetFirst());
	EXPECT_FALSE(scroll.Wheel(1)) << "at the top already";
	EXPECT_FALSE(scroll.Wheel(2147483647));
	EXPECT_TRUE(scroll.Wheel(-2147483647 - 1));
	EXPECT_EQ(15, scroll.GetFirst());
}

// Dragging: the list follows the finger a row per row height; a small
// shake is still a click.
TEST(LinuxPickerListScroll, DragsFollowTheFingerAndShakesStayClicks)
{
	LinuxPickerListScroll scroll(20, 10);
	scroll.Touch(TouchEvent::kBegan, 200.0f, 30.0f);
	EXPECT_FALSE(scroll.Touch(TouchEvent::kMoved, 195.0f, 30.0f));
	EXPECT_FALSE(scroll.IsDragging());
	EXPECT_TRUE(scroll.Touch(TouchEvent::kMoved, 140.0f, 30.0f));
	EXPECT_EQ(2, scroll.GetFirst());
	EXPECT_TRUE(scroll.IsDragging());
	// Back down past the start goes no further than the top.
	scroll.Touch(TouchEvent::kMoved, 400.0f, 30.0f);
	EXPECT_EQ(0, scroll.GetFirst());
	scroll.Touch(TouchEvent::kEnded, -1000.0f, 30.0f);
	EXPECT_EQ(10, scroll.GetFirst()) << "up to the last full window";
	EXPECT_TRUE(scroll.IsDragging()) << "the lifted finger dragged: it chooses nothing";
	EXPECT_FALSE(scroll.Touch(TouchEvent::kMoved, 0.0f, 30.0f)) << "no finger is down";

	scroll.Touch(TouchEvent::kBegan, 100.0f, 30.0f);
	scroll.Touch(TouchEvent::kEnded, 104.0f, 30.0f);
	EXPECT_FALSE(scroll.IsDragging());
	EXPECT_EQ(10, scroll.GetFirst());
}
