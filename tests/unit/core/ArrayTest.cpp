/*
 * Pins down the growth, clamping and ownership rules of the array classes and the counted sharing
 * of the allocator. Length and capacity are checked apart, because emptying an array keeps its
 * block for later appends. Objects that count their own destruction show which arrays delete their
 * elements and when.
 */
#include "Kav_Allocator.h"
#include "Kav_Array.h"
#include "Kav_LayoutArray.h"
#include "Kav_LightPtrArray.h"
#include "Kav_PtrArray.h"
#include "Kav_TypedArray.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Kav;

namespace
{

std::vector<int>
Contents(const Array<int>& array)
{
	return std::vector<int>(array.ReadAccess(), array.ReadAccess() + array.Length());
}

// The destructor is virtual because arrays delete derived objects through this type. The counter
// is held by reference and must outlive the object.
struct Tracked
{
		Tracked(int& deaths) :
			fDeaths(deaths) {}
		virtual ~Tracked() { ++fDeaths; }
		int& fDeaths;
};

} // namespace

TEST(Allocator, IsSharedAndFreedByTheLastUser)
{
	Kav_Allocator* first = Kav_AllocatorCreate();
	Kav_Allocator* second = Kav_AllocatorCreate();
	EXPECT_NE(nullptr, first);
	EXPECT_EQ(first, second);
	Kav_AllocatorDestroy(second);
	// One user is still left here, so the same allocator comes back. That makes two users again,
	// matched by the two calls that follow.
	EXPECT_EQ(first, Kav_AllocatorCreate());
	Kav_AllocatorDestroy(first);
	Kav_AllocatorDestroy(first);
}

TEST(Array, GrowthFollowsDoublingThenSteps)
{
	// Growth doubles up to 64 and then adds 64, with a minimum of 8: 200 + 64 = 264. When a size
	// is asked for, as with 10, twice that size is given.
	EXPECT_EQ(264, ArrayStorage::GrownCapacity(200, 0));
	EXPECT_EQ(8, ArrayStorage::GrownCapacity(1, 0));
	EXPECT_EQ(8, ArrayStorage::GrownCapacity(0, 0));
	EXPECT_EQ(128, ArrayStorage::GrownCapacity(64, 0));
	EXPECT_EQ(20, ArrayStorage::GrownCapacity(4, 10));

	Array<int> array(NULL);
	std::vector<int> capacities;
	for (int i = 0; i < 200; i++)
	{
		array.Append(i);
		if (capacities.empty() || capacities.back() != array.Capacity())
		{
			capacities.push_back(array.Capacity());
		}
		if (i == 7)
		{
			EXPECT_EQ(8, array.Capacity());
		}
		if (i == 8)
		{
			EXPECT_EQ(16, array.Capacity()) << "the ninth append grows it";
		}
	}
	EXPECT_EQ((std::vector<int>{ 8, 16, 32, 64, 128, 192, 256 }), capacities);
	EXPECT_EQ(199, array[199]);
}

TEST(Array, InsertOutOfRangeAppendsAndRemoveClampsCount)
{
	Array<int> array(NULL);
	array.Append(1);
	array.Append(2);
	array.Insert(-1, 3);
	array.Insert(array.Length() + 5, 4);
	array.Insert(0, 0);
	EXPECT_EQ((std::vector<int>{ 0, 1, 2, 3, 4 }), Contents(array));

	array.Remove(1, 1);
	EXPECT_EQ((std::vector<int>{ 0, 2, 3, 4 }), Contents(array));
	array.Append(5);
	// Only three elements remain from index 2, so the count of 10 is cut to 3.
	array.Remove(2, 10);
	EXPECT_EQ((std::vector<int>{ 0, 2 }), Contents(array));

	int capacity = array.Capacity();
	array.Empty();
	EXPECT_EQ(0, array.Length());
	EXPECT_EQ(capacity, array.Capacity());
	array.Remove(0, 1);
	EXPECT_EQ(0, array.Length());
}

TEST(Array, PadToSizeZeroesWhatItExposes)
{
	Array<int> array(NULL);
	for (int i = 0; i < 6; i++)
	{
		// A non-zero pattern stays behind in the block after Remove, so the zeros seen later must
		// have been written by PadToSize.
		array.Append(0x5a5a5a5a);
	}
	array.Remove(0, 6);
	EXPECT_FALSE(array.PadToSize(4)) << "capacity 8 suffices";
	EXPECT_EQ((std::vector<int>{ 0, 0, 0, 0 }), Contents(array));

	array[3] = 7;
	// The result tells whether the block had to grow: 20 exceeds the capacity of 8, so twice 20 is
	// allocated.
	EXPECT_TRUE(array.PadToSize(20));
	EXPECT_EQ(40, array.Capacity());
	EXPECT_EQ(20, array.Length());
	EXPECT_EQ(7, array[3]);
	for (int i = 4; i < 20; i++)
	{
		EXPECT_EQ(0, array[i]);
	}
	EXPECT_FALSE(array.PadToSize(5)) << "never shrinks";
	EXPECT_EQ(20, array.Length());
}

TEST(PtrArray, EmptyDeletesOnlyNonNullAndKeepsTheBlock)
{
	int deaths = 0;
	{
		PtrArray<Tracked> array(NULL);
		array.Append(new Tracked(deaths));
		array.Append(NULL);
		array.Append(new Tracked(deaths));
		int capacity = array.Capacity();
		array.Empty();
		EXPECT_EQ(2, deaths);
		EXPECT_EQ(0, array.Length());
		EXPECT_EQ(capacity, array.Capacity());

		array.Append(new Tracked(deaths));
		array.Append(new Tracked(deaths));
		array.Append(new Tracked(deaths));
		array.Remove(1, 1, true);
		EXPECT_EQ(3, deaths);
		// Removal without deletion hands the object back to the caller, who deletes it as the
		// fourth death; the one left at index 0 is the fifth.
		Tracked* kept = array[1];
		array.Remove(1, 5, false);
		EXPECT_EQ(3, deaths);
		delete kept;
	}
	EXPECT_EQ(5, deaths) << "destruction deletes the rest";
}

TEST(PtrArray, ElementAppendedByADestructorSurvivesAtTheFront)
{
	struct Appender : Tracked
	{
			Appender(int& deaths, PtrArray<Tracked>& array) :
				Tracked(deaths), fArray(array) {}
			~Appender() { fArray.Append(new Tracked(fDeaths)); }
			PtrArray<Tracked>& fArray;
	};

	// Declared before the array, whose destructor still deletes the survivor and so writes to this
	// counter.
	int deaths = 0;
	PtrArray<Tracked> array(NULL);
	array.Append(new Appender(deaths, array));
	array.Append(new Tracked(deaths));
	// The first destructor appends to the array while it is being emptied. Only the two original
	// elements die, and the new one ends up at index 0.
	array.Empty();
	EXPECT_EQ(2, deaths);
	ASSERT_EQ(1, array.Length());
	EXPECT_NE(nullptr, array[0]);
}

TEST(LightPtrArray, EmptyLeavesElementsAlive)
{
	int deaths = 0;
	// These live on the stack, so an array that deleted its elements would corrupt memory.
	Tracked a(deaths), b(deaths);
	{
		LightPtrArray<Tracked> array(NULL);
		array.Append(&a);
		array.Append(&b);
		array.Empty();
		EXPECT_EQ(0, array.Length());
		array.Append(&a);
	}
	EXPECT_EQ(0, deaths);
}

TEST(TypedArray, UnitsAndCopies)
{
	EXPECT_EQ(1u, TypedArray::UnitSizeForKind(0));
	EXPECT_EQ(4u, TypedArray::UnitSizeForKind(1));
	EXPECT_EQ(4u, TypedArray::UnitSizeForKind(2));
	EXPECT_EQ(0u, TypedArray::UnitSizeForKind(3));

	TypedArray array(NULL, 1);
	array.SetElementUnits(2);
	// The second call is ignored, so an element stays at 2 units of 4 bytes.
	array.SetElementUnits(5);
	ASSERT_EQ(8u, array.GetElementSize());

	const int32_t pair[2] = { 1, 2 };
	array.AppendCopyOfLast();
	EXPECT_EQ(0, array.Length());
	array.AppendElement(pair);
	array.AppendCopyOfLast();
	const int32_t later[2] = { 9, 9 };
	// Writing past the length of 2 extends the array to 5 and zeroes the skipped elements 2 and 3.
	array.SetElement(4, later);
	ASSERT_EQ(5, array.Length());
	const int32_t* data = static_cast<const int32_t*>(array.GetData());
	EXPECT_EQ((std::vector<int32_t>{ 1, 2, 1, 2, 0, 0, 0, 0, 9, 9 }), std::vector<int32_t>(data, data + 10));

	// The length is cut to the capacity; setting it does not allocate.
	array.SetLength(100);
	EXPECT_EQ(array.Capacity(), array.Length());
	array.SetLength(1);
	EXPECT_EQ(1, array.Length());
}

TEST(LayoutArray, OffsetsAndElementSize)
{
	const uint8_t layout[] = { 3, 1 };
	LayoutArray bytes(NULL, 0, layout, 2);
	EXPECT_EQ(2, bytes.GetAttributeCount());
	EXPECT_EQ(0, bytes.GetAttributeOffsets()[0]);
	EXPECT_EQ(3, bytes.GetAttributeOffsets()[1]);
	EXPECT_EQ(4u, bytes.GetElementSize());

	// Offsets are running sums in units, 0, 2 and 4, and the total of 8 units at 4 bytes gives 32.
	const uint8_t floats[] = { 2, 2, 4 };
	LayoutArray array(NULL, 1, floats, 3);
	EXPECT_EQ(4, array.GetAttributeOffsets()[2]);
	EXPECT_EQ(32u, array.GetElementSize());
	array.PadToSize(3);
	// Emptying this class drops the attributes along with the elements.
	array.Empty();
	EXPECT_EQ(0, array.Length());
	EXPECT_EQ(0, array.GetAttributeCount());
}
